// The bytes of INI files as the Linux build writes them: UTF-8, "\n" line
// ends, the file's own layout kept around the changed lines.
#include "TestSupport.h"

#include "platform/IniFile.h"

namespace {

using namespace testsupport;
using platform::WritePrivateProfileString;

class IniFileLayout : public IsolatedHome {};

TEST_F(IniFileLayout, WriteChangesOnlyTheLinesItMust) {
    const fs::path ini = root / "t.ini";
    WriteFile(ini, "; keep me\n[A]\nx=1\ny=2\n\n[B]\nz=3\n");
    ASSERT_TRUE(WritePrivateProfileString(L"a", L"Y", L"20", W(ini)));
    ASSERT_TRUE(WritePrivateProfileString(L"A", L"new", L"n", W(ini)));
    ASSERT_TRUE(WritePrivateProfileString(L"C", L"c", L"中", W(ini)));
    EXPECT_EQ(ReadFile(ini), "; keep me\n[A]\nx=1\nY=20\nnew=n\n\n[B]\nz=3\n\n[C]\nc=\xE4\xB8\xAD\n");
}

TEST_F(IniFileLayout, ANewFileIsPlainUtf8) {
    const fs::path ini = root / "new.ini";
    ASSERT_TRUE(WritePrivateProfileString(L"Install", L"AppName", L"ZXZaduvEzerir", W(ini)));
    EXPECT_EQ(ReadFile(ini), "[Install]\nAppName=ZXZaduvEzerir\n");
}

}  // namespace
