/*
 * Checks Utils::CreateDirectories. It makes every missing level, including spaced and non-ASCII
 * names, and returns true for an existing folder or a trailing separator. It returns false past
 * the path limit or through a file.
 */
#include "TestSupport.h"

#include "platform/Folders.h"
#include "utils/Folders.h"

namespace {

using namespace testsupport;

class Folders : public IsolatedHome {};

TEST_F(Folders, CreateDirectoriesMakesEveryLevel) {
    const fs::path deep = root / "a" / "b c" / U8Path("中文");
    EXPECT_TRUE(Utils::CreateDirectories(W(deep)));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(Utils::CreateDirectories(W(deep)));  // existing: still true
    EXPECT_TRUE(Utils::CreateDirectories(W(root / "x" / "y") + platform::kPathSeparator));
    EXPECT_TRUE(fs::is_directory(root / "x" / "y"));
    EXPECT_FALSE(Utils::CreateDirectories(W(root / std::string(300, 'a'))));  // longer than the path limit
    WriteFile(root / "file", "x");
    EXPECT_FALSE(Utils::CreateDirectories(W(root / "file" / "sub")));
}

}  // namespace
