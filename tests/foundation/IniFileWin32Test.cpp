// INI files as the Windows build writes them, through the system: a file it
// creates is UTF-16LE with a byte-order mark (so any text survives on any
// Windows); a file another program made keeps its 8-bit encoding.
#include "TestSupport.h"

#include "platform/IniFile.h"

namespace {

using namespace testsupport;
using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

class IniFileEncoding : public IsolatedHome {};

std::string Utf16Le(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

TEST_F(IniFileEncoding, ANewFileIsUtf16WithAByteOrderMark) {
    const fs::path ini = root / "new.ini";
    ASSERT_TRUE(WritePrivateProfileString(L"Install", L"AppName", L"ZXZaduvEzerir", W(ini)));
    const std::string bytes = ReadFile(ini);
    EXPECT_EQ(bytes.rfind("\xFF\xFE", 0), 0u);
    EXPECT_NE(bytes.find(Utf16Le("[Install]")), std::string::npos);
    EXPECT_NE(bytes.find(Utf16Le("AppName=ZXZaduvEzerir")), std::string::npos);
}

TEST_F(IniFileEncoding, AnEightBitFileStaysEightBit) {
    const fs::path ini = root / "t.ini";
    WriteFile(ini, "; keep me\n[A]\nx=1\n");
    ASSERT_TRUE(WritePrivateProfileString(L"A", L"y", L"2", W(ini)));
    const std::string bytes = ReadFile(ini);
    EXPECT_EQ(bytes.rfind("; keep me", 0), 0u);
    EXPECT_NE(bytes.find("y=2"), std::string::npos);
    EXPECT_EQ(GetPrivateProfileString(L"A", L"x", L"", 260, W(ini)), L"1");
}

}  // namespace
