// CCurlDownloader on a full disk: a small tmpfs mounted for the test, which
// only Linux (as root) offers.
#include "DownloadFixture.h"
#include "StageEvents.h"
#include "download/CCurlDownloader.h"

#include <sys/mount.h>

using namespace dltest;
using namespace stagetest;

namespace {

// The fixture's fault server is enough here; the only addition is the small file system mounted
// inside the test.
class CCurlDownloaderDiskTest : public FaultServerFixture {};

// A 3 MiB package cannot fit in a 1 MiB tmpfs, so the write fails partway and the run must end in
// FAIL with CURLE_WRITE_ERROR.
TEST_F(CCurlDownloaderDiskTest, FullDiskEndsInFailureWithoutAPackage) {
    ServePackage(3 * 1048576);
    const std::string small = dir / "small";
    std::filesystem::create_directories(small);
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m") != 0) {
        GTEST_SKIP() << "mounting a small tmpfs is not allowed here (needs root and CAP_SYS_ADMIN)";
    }
    {
        EventRecorder local;
        CCurlDownloader downloader(local.Callback(), Wide(PackageUrl()), Wide(small + "/p.exe"));
        downloader.Start();
        EXPECT_TRUE(local.WaitForEnd()) << local.Dump();
        EXPECT_EQ(local.Last().code, DL_CODE_FAIL);
        EXPECT_EQ(local.Last().value, CURLE_WRITE_ERROR);
        EXPECT_FALSE(Exists(small + "/p.exe"));
    }
    EXPECT_FALSE(Exists(small + "/p.exe.part")) << "destruction removes the side file";
    // MNT_DETACH detaches the tmpfs even if something still holds it open.
    umount2(small.c_str(), MNT_DETACH);
}

}  // namespace
