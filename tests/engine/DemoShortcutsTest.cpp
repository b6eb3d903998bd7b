// The shortcuts of the Linux build of the demo package: desktop entries on
// the desktop and in the applications menu, a link for quick launch, all
// made only when the switches ask and all removed by the uninstaller; and
// the product's execute bit. (The Windows build makes no shortcuts.)
#include "DemoPackageFixture.h"

#include <sys/stat.h>

using namespace enginetest;
namespace fs = std::filesystem;

namespace {

TEST_F(DemoPackageTest, ShortcutsAreMadeAndRemovedWithTheProduct) {
    const std::string folder = m_dir / "程序 文件/ZXZaduvEzerir";
    const auto events = Install(folder, true, true);
    ASSERT_EQ(events.back(), (Event{2003, 0.0, L""})) << Describe(events);
    const std::string exe = folder + "/ZXZaduvEzerirsion.exe";
    struct stat st {};
    ASSERT_EQ(::stat(exe.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    const std::string desktop = m_dir / "home/Desktop/ZXZaduvEzerir.desktop";
    const std::string menu = m_dir / "home/.local/share/applications/ZXZaduvEzerir.desktop";
    const std::string link = m_dir / "home/.local/bin/ZXZaduvEzerir";
    EXPECT_NE(ReadFile(desktop).find("Exec=\"" + exe + "\""), std::string::npos);
    EXPECT_TRUE(Exists(menu));
    EXPECT_EQ(fs::read_symlink(link).string(), exe);

    const auto removed = Uninstall(folder + "/uninst.ep", folder);
    EXPECT_EQ(removed.back(), (Event{5003, 0.0, L""})) << Describe(removed);
    for (const std::string& p : {folder, desktop, menu, link}) EXPECT_FALSE(Exists(p)) << p;
}

TEST_F(DemoPackageTest, NoShortcutsUnlessAsked) {
    const std::string folder = m_dir / "plain";
    const auto events = Install(folder, false, false);
    EXPECT_EQ(events.back(), (Event{2003, 0.0, L""})) << Describe(events);
    EXPECT_TRUE(Exists(folder + "/uninst.ep"));
    EXPECT_FALSE(Exists(m_dir / "home/Desktop/ZXZaduvEzerir.desktop"));
    EXPECT_FALSE(Exists(m_dir / "home/.local/bin/ZXZaduvEzerir"));
}

}  // namespace
