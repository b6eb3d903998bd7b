// Folders as Windows has them: special folders from the system (not from
// variables a process may change), the temporary folder from TMP, and "\"
// paths with drive letters, compared without regard to case.
#include "TestSupport.h"

#include "platform/Folders.h"
#include "utils/Folders.h"

namespace {

using namespace testsupport;
using platform::SpecialFolder;

// The environment the system sets up for the user names the same folders as
// the shell does.
TEST(SpecialFolders, ComeFromTheSystemNotFromTheEnvironment) {
    const struct {
        SpecialFolder folder;
        const char* variable;
    } cases[] = {{SpecialFolder::RoamingAppData, "APPDATA"},
                 {SpecialFolder::LocalAppData, "LOCALAPPDATA"},
                 {SpecialFolder::ProgramFiles, "ProgramFiles"}};
    for (const auto& c : cases) {
        const auto expected = GetEnv(c.variable);
        ASSERT_TRUE(expected) << c.variable;
        const std::wstring folder = platform::GetSpecialFolder(c.folder);
        EXPECT_EQ(folder, platform::Utf8ToWide(*expected)) << c.variable;
        EXPECT_TRUE(fs::is_directory(fs::path(folder))) << c.variable;
    }
    for (SpecialFolder f : {SpecialFolder::ProgramFilesX86, SpecialFolder::CommonDocuments, SpecialFolder::Desktop}) {
        const std::wstring folder = platform::GetSpecialFolder(f);
        ASSERT_GE(folder.size(), 3u) << static_cast<int>(f);
        EXPECT_EQ(folder.substr(1, 2), L":\\") << static_cast<int>(f);
        EXPECT_NE(folder.back(), L'\\') << static_cast<int>(f);
    }
    // A process that changes the variable does not move the folder.
    const auto appData = GetEnv("APPDATA");
    SetEnv("APPDATA", "C:\\elsewhere");
    EXPECT_EQ(platform::GetSpecialFolder(SpecialFolder::RoamingAppData), platform::Utf8ToWide(*appData));
    SetEnv("APPDATA", *appData);
}

class SystemTempFolder : public IsolatedHome {};

TEST_F(SystemTempFolder, TempDirIsAFolderOfItsOwnInIt) {
    const std::wstring dir = Utils::GetTempDir();
    EXPECT_EQ(dir, W(root) + L"\\~TarvoTemp.92482B06FB471E17\\");  // TMP points at root
    EXPECT_TRUE(fs::is_directory(root / "~TarvoTemp.92482B06FB471E17"));
    EXPECT_EQ(Utils::GetTempDir(), dir);  // the second call finds it
}

TEST(PathHelpers, SameFolderAndJoining) {
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    } cases
        [] =
            {
                {L"C:\\opt\\a", L"C:\\opt\\a\\", true},
                {L"C:\\opt\\a", L"C:/opt/a", true},  // "/" is a separator too
                {L"C:\\opt\\a\\.\\b\\..", L"C:\\opt\\a", true},
                {L"C:\\opt\\a", L"c:\\OPT\\A", true},  // names do not differ by case
                {L"C:\\opt\\a", L"C:\\opt\\ab", false},
                {L"C:\\opt\\a", L"D:\\opt\\a", false},
                {L"", L"", false},
            };
    for (const auto& c : cases) EXPECT_EQ(platform::PathsNameSameFolder(c.a, c.b), c.same) << c.a << L" / " << c.b;
    EXPECT_EQ(platform::PathCombine(L"C:\\opt", L"x"), L"C:\\opt\\x");
    EXPECT_EQ(platform::PathCombine(L"C:\\opt\\", L"x"), L"C:\\opt\\x");
    EXPECT_EQ(platform::PathFileName(L"C:\\a\\b\\installer.exe"), L"installer.exe");
    EXPECT_EQ(platform::PathFileName(L"C:/a/b/installer.exe"), L"installer.exe");
    EXPECT_EQ(platform::PathRemoveFileName(L"C:\\a\\b\\installer.exe"), L"C:\\a\\b");
    EXPECT_EQ(platform::PathRemoveFileName(L"C:\\installer.exe"), L"C:\\");  // the root keeps its separator
}

}  // namespace
