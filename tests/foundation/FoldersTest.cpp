#include "TestSupport.h"

#include "platform/Folders.h"
#include "utils/Folders.h"

#include <sys/stat.h>

namespace {

using namespace testsupport;
using platform::SpecialFolder;

class Folders : public IsolatedHome {};

TEST_F(Folders, SpecialFoldersFollowTheXdgVariables) {
    EXPECT_EQ(platform::GetSpecialFolder(SpecialFolder::RoamingAppData), W(root / "home/.config"));
    EXPECT_EQ(platform::GetSpecialFolder(SpecialFolder::LocalAppData), W(root / "home/.local/share"));
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(platform::GetSpecialFolder(SpecialFolder::LocalAppData), W(root / "home/.local/share"));
    EXPECT_EQ(platform::GetSpecialFolder(SpecialFolder::RoamingAppData), W(root / "home/.config"));
    const std::wstring pf = platform::GetSpecialFolder(SpecialFolder::ProgramFiles);
    EXPECT_EQ(pf, ::geteuid() == 0 ? L"/opt" : W(root / "home/.local/opt"));
}

TEST_F(Folders, TempDirIsPrivateAndStable) {
    ::unsetenv("XDG_RUNTIME_DIR");
    const std::wstring dir = Utils::GetTempDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), L'/');
    EXPECT_NE(dir.find(L"~TarvoTemp.92482B06FB471E17/"), std::wstring::npos);
    EXPECT_EQ(Utils::GetTempDir(), dir);  // the second call finds it
    struct stat st {};
    ASSERT_EQ(::stat((root / ("zx-" + std::to_string(::getuid()))).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Folders, TempDirRefusesAFolderSomeoneElseCouldWrite) {
    ::unsetenv("XDG_RUNTIME_DIR");
    const fs::path planted = root / ("zx-" + std::to_string(::getuid()));
    fs::create_directories(planted);
    fs::permissions(planted, fs::perms::all, fs::perm_options::replace);  // 0777: not private
    EXPECT_EQ(Utils::GetTempDir(), L"");
}

TEST_F(Folders, CreateDirectoriesMakesEveryLevel) {
    const fs::path deep = root / "a" / "b c" / "中文";
    EXPECT_TRUE(Utils::CreateDirectories(W(deep)));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(Utils::CreateDirectories(W(deep)));  // existing: still true
    EXPECT_TRUE(Utils::CreateDirectories(W(root / "x/y/")));
    EXPECT_TRUE(fs::is_directory(root / "x/y"));
    EXPECT_FALSE(Utils::CreateDirectories(L"/" + std::wstring(300, L'a')));
    WriteFile(root / "file", "x");
    EXPECT_FALSE(Utils::CreateDirectories(W(root / "file/sub")));
}

TEST(PathHelpers, SameFolderAndJoining) {
    EXPECT_TRUE(platform::PathsNameSameFolder(L"/opt/a", L"/opt/a/"));
    EXPECT_TRUE(platform::PathsNameSameFolder(L"/opt//a/./b/..", L"/opt/a"));
    EXPECT_FALSE(platform::PathsNameSameFolder(L"/opt/a", L"/opt/A"));
    EXPECT_FALSE(platform::PathsNameSameFolder(L"/opt/a", L"/opt/ab"));
    EXPECT_FALSE(platform::PathsNameSameFolder(L"", L""));
    EXPECT_EQ(platform::PathCombine(L"/opt", L"x"), L"/opt/x");
    EXPECT_EQ(platform::PathCombine(L"/opt/", L"x"), L"/opt/x");
    EXPECT_EQ(platform::PathFileName(L"/a/b/installer"), L"installer");
    EXPECT_EQ(platform::PathRemoveFileName(L"/a/b/installer"), L"/a/b");
}

}  // namespace
