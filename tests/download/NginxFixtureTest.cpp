// The nginx fixture serves a file of its own: deleting what it serves, as a
// test's program may (under Wine, deleting a symbolic link deletes the file
// it points to), must leave the caller's package alone.
#include "DownloadFixture.h"
#include "platform/FileSystem.h"

#include <filesystem>

using namespace dltest;

namespace {

TEST(NginxFixture, DeletingTheServedFileLeavesThePackage) {
    TempDir dir;
    const std::string package = WriteRandomFile(dir / "pkg.bin", 4096 + 7);
    const std::string bytes = ReadFile(package);
    NginxServer nginx(dir / "nginx", package);
    ASSERT_TRUE(nginx.ok());
    const std::string served = dir / ("nginx/www" + nginx.finalPath());
    ASSERT_TRUE(Exists(served));
    EXPECT_FALSE(std::filesystem::is_symlink(Path(served)));
    EXPECT_TRUE(platform::DeleteFile(Wide(served)));
    EXPECT_FALSE(Exists(served));
    EXPECT_EQ(ReadFile(package), bytes);
}

}  // namespace
