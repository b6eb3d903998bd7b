// Folders as Linux has them: XDG variables, a private temporary folder made
// with POSIX modes, and "/" paths.
#include "TestSupport.h"

#include "platform/Folders.h"
#include "utils/Folders.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace testsupport;
using platform::SpecialFolder;

class XdgFolders : public IsolatedHome {};

// root comes from IsolatedHome; the expected paths show HOME pointing at root/home there.
TEST_F(XdgFolders, SpecialFoldersFollowTheXdgVariables) {
    EXPECT_EQ(platform::GetSpecialFolder(SpecialFolder::RoamingAppData), W(root / "home/.config"));
    EXPECT_EQ(platform::GetSpecialFolder(SpecialFolder::LocalAppData), W(root / "home/.local/share"));
    UnsetEnv("XDG_DATA_HOME");
    // A relative XDG_CONFIG_HOME is ignored, and the lookup falls back to HOME/.config, as the
    // next expectation shows.
    SetEnv("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(platform::GetSpecialFolder(SpecialFolder::LocalAppData), W(root / "home/.local/share"));
    EXPECT_EQ(platform::GetSpecialFolder(SpecialFolder::RoamingAppData), W(root / "home/.config"));
    const std::wstring pf = platform::GetSpecialFolder(SpecialFolder::ProgramFiles);
    // ProgramFiles depends on the effective user: /opt for root, otherwise a folder under the
    // private home.
    EXPECT_EQ(pf, ::geteuid() == 0 ? L"/opt" : W(root / "home/.local/opt"));
}

TEST_F(XdgFolders, TempDirIsPrivateAndStable) {
    // With XDG_RUNTIME_DIR unset, the temporary folder is made inside zx-<real uid> directly under
    // root. That folder must end up with mode 0700.
    UnsetEnv("XDG_RUNTIME_DIR");
    const std::wstring dir = Utils::GetTempDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), L'/');
    EXPECT_NE(dir.find(L"~TarvoTemp.92482B06FB471E17/"), std::wstring::npos);
    EXPECT_EQ(Utils::GetTempDir(), dir);  // the second call finds it
    struct stat st {};
    ASSERT_EQ(::stat((root / ("zx-" + std::to_string(::getuid()))).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// An existing zx-<uid> folder that others could write to is refused rather than reused, and
// GetTempDir returns an empty string.
TEST_F(XdgFolders, TempDirRefusesAFolderSomeoneElseCouldWrite) {
    UnsetEnv("XDG_RUNTIME_DIR");
    const fs::path planted = root / ("zx-" + std::to_string(::getuid()));
    fs::create_directories(planted);
    fs::permissions(planted, fs::perms::all, fs::perm_options::replace);  // 0777: not private
    EXPECT_EQ(Utils::GetTempDir(), L"");
}

// Comparison treats a trailing slash, doubled slashes, "." and ".." as equal. It stays
// case-sensitive and matches whole names, and two empty paths never count as the same folder.
TEST(PathHelpers, SameFolderAndJoining) {
    EXPECT_TRUE(platform::PathsNameSameFolder(L"/opt/a", L"/opt/a/"));
    EXPECT_TRUE(platform::PathsNameSameFolder(L"/opt//a/./b/..", L"/opt/a"));
    EXPECT_FALSE(platform::PathsNameSameFolder(L"/opt/a", L"/opt/A"));
    EXPECT_FALSE(platform::PathsNameSameFolder(L"/opt/a", L"/opt/ab"));
    EXPECT_FALSE(platform::PathsNameSameFolder(L"", L""));
    // PathCombine adds "/" only when the folder does not already end in one.
    EXPECT_EQ(platform::PathCombine(L"/opt", L"x"), L"/opt/x");
    EXPECT_EQ(platform::PathCombine(L"/opt/", L"x"), L"/opt/x");
    EXPECT_EQ(platform::PathFileName(L"/a/b/installer"), L"installer");
    EXPECT_EQ(platform::PathRemoveFileName(L"/a/b/installer"), L"/a/b");
}

}  // namespace
