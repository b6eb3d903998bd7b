/*
 * Checks the failure report texts that ui::DownloadFailureText and ui::ShortFailureText build, and
 * how they are cut to the report buffer size. It also tests ui::ProbePackageWrite against a
 * leftover package, a missing folder and a read-only folder.
 */
#include "ui/FailureReports.h"

#include "platform/FileSystem.h"
#include "utils/Convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

std::filesystem::path TempFolder()
{
    std::random_device random;
    // create_directory returns false on an existing name, so a clash tries again; an empty path
    // after 100 attempts fails the test's assertion.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto path = std::filesystem::temp_directory_path() / ("zx-ui-" + std::to_string(random()));
        if (std::filesystem::create_directory(path)) return path;
    }
    return {};
}

}  // namespace

TEST(FailureReports, TextsAsTheEndpointReceivesThem)
{
    // The last field is the status printed in decimal: 0x00010040 gives 65600.
    EXPECT_EQ(
        ui::DownloadFailureText(28, L"CCurlDownloader", 5.5, true, 0x00010040u),
        L"1.code=28；2.msg=CCurlDownloader；3.缓存磁盘容量=5.50G；4.缓存读写权限=可读；5.服务器连接状态code=65600");
    // A verdict in the high half makes the network code negative, as a signed 32-bit number.
    EXPECT_EQ(ui::DownloadFailureText(-2, L"", 0.0, false, 0xFFFF0000u),
              L"1.code=-2；2.msg=；3.缓存磁盘容量=0.00G；4.缓存读写权限=无权限；5.服务器连接状态code=-65536");
    EXPECT_EQ(ui::ShortFailureText(1000, L"磁盘已满"), L":1.code=1000；2.msg=磁盘已满");
}

TEST(FailureReports, LongMessagesAreCutSoTheOtherFieldsStay)
{
    const std::wstring message(500, L'm');
    const std::wstring full = ui::DownloadFailureText(7, message, 12.25, true, 3);
    // Only the message is shortened: the text fills the buffer less one character, and the later
    // fields stay whole.
    EXPECT_EQ(full.size(), ui::kReportBufferSize - 1);
    EXPECT_NE(full.find(L"；3.缓存磁盘容量=12.25G；4.缓存读写权限=可读；5.服务器连接状态code=3"), std::wstring::npos);
    const std::wstring shortText = ui::ShortFailureText(1000, message);
    EXPECT_EQ(shortText.size(), ui::kReportBufferSize - 1);
    EXPECT_EQ(shortText.rfind(L":1.code=1000；2.msg=mmm", 0), 0u);
}

TEST(FailureReports, WriteProbeRemovesALeftoverPackageAndReportsUnwritableFolders)
{
    const auto folder = TempFolder();
    ASSERT_FALSE(folder.empty());
    // The path is converted from UTF-8 (code page 65001) to wide text.
    const std::wstring package = Utils::ToWide((folder / "__Package_ZXZaduvEzerir.exe").string(), 65001);
    ASSERT_TRUE(platform::CreateEmptyFile(package));
    EXPECT_TRUE(ui::ProbePackageWrite(package));
    EXPECT_FALSE(platform::PathExists(package)) << "the leftover package is removed";
    // A second probe, with no leftover file present, must succeed too.
    EXPECT_TRUE(ui::ProbePackageWrite(package));

    const std::wstring missing = Utils::ToWide((folder / "no-such-folder" / "pkg.exe").string(), 65001);
    EXPECT_FALSE(ui::ProbePackageWrite(missing));

    // A read-only folder with a leftover package that cannot be deleted
    // (skipped where permissions do not bind, as for root).
    const auto locked = folder / "locked";
    std::filesystem::create_directory(locked);
    const std::wstring inLocked = Utils::ToWide((locked / "pkg.exe").string(), 65001);
    ASSERT_TRUE(platform::CreateEmptyFile(inLocked));
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // If creating a file here fails, the permissions bind; where it succeeds, as for root, the
    // check is skipped.
    if (!platform::CreateEmptyFile(Utils::ToWide((locked / "probe").string(), 65001))) {
        EXPECT_FALSE(ui::ProbePackageWrite(inLocked));
    }
    // Write permission comes back before remove_all, which could not otherwise delete the folder's
    // entries.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(folder);
}
