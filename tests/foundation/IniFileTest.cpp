/*
 * Tests the platform INI reader and writer. Each test writes a file into the fixture's private
 * root, then reads it with GetPrivateProfileString and GetPrivateProfileInt or changes it with
 * WritePrivateProfileString. One test covers names, trimming, quotes and numbers, and one feeds
 * malformed and oversized files. The last two check what a write keeps and where it may create a
 * file.
 */
#include "TestSupport.h"

#include "platform/IniFile.h"

namespace {

using namespace testsupport;
using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

// Write always targets root/t.ini, so each call replaces the previous content. It returns that
// path in the wide form the INI functions take.
class IniFile : public IsolatedHome {
protected:
    std::wstring Write(const std::string& content) {
        const fs::path p = root / "t.ini";
        WriteFile(p, content);
        return W(p);
    }
};

TEST_F(IniFile, ReadsWithTheSystemSemantics) {
    // The content starts with a UTF-8 byte order mark, mixes "\r\n" and "\n" line ends, and pads
    // the section name with spaces inside its brackets. Key appears twice, as "  Key  " and later
    // "key".
    const std::wstring ini = Write(
        "\xEF\xBB\xBF; comment\n"
        "[Other]\nKey=other\n"
        "[ install ]\r\n"
        "  Key  =  spaced value  \r\n"
        "quoted=\"  keep inner  \"\n"
        "single='x'\n"
        "half=\"open\n"
        "key=second\n"
        "Number=  42abc\n"
        "Neg=-7\n"
        "NaN=abc\n"
        "empty=\n"
        "中文=值\n");
    // Quotes around a whole value, double or single, are removed while the spaces inside them
    // stay. A lone opening quote is kept. A missing key or a missing section gives the default.
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        std::wstring expected;
    } cases[] = {
        {L"Install", L"key", L"spaced value"},  // case-insensitive names, trimmed, first duplicate wins
        {L"INSTALL", L"QUOTED", L"  keep inner  "},
        {L"install", L"single", L"x"},
        {L"install", L"half", L"\"open"},
        {L"install", L"empty", L""},
        {L"install", L"中文", L"值"},
        {L"install", L"missing", L"dflt"},
        {L"nosection", L"key", L"dflt"},
        {L"Other", L"key", L"other"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, L"dflt", 260, ini), c.expected) << c.key;
    // 6 - 1 = 5 characters of "spaced value" leave "space".
    EXPECT_EQ(GetPrivateProfileString(L"install", L"key", L"", 6, ini), L"space");  // cut to size - 1
    // The value is read from its leading digits after trimming, so "  42abc" gives 42 and "-7"
    // keeps its sign. Text with no digits gives 0, not the default; only a missing key gives 5.
    EXPECT_EQ(GetPrivateProfileInt(L"install", L"Number", 5, ini), 42);
    EXPECT_EQ(GetPrivateProfileInt(L"install", L"Neg", 5, ini), -7);
    EXPECT_EQ(GetPrivateProfileInt(L"install", L"NaN", 5, ini), 0);
    EXPECT_EQ(GetPrivateProfileInt(L"install", L"missing", 5, ini), 5);
    // A file that does not exist reads as if every key were missing.
    EXPECT_EQ(GetPrivateProfileString(L"install", L"key", L"d", 260, W(root / "absent.ini")), L"d");
}

TEST_F(IniFile, SurvivesMalformedFiles) {
    std::string junk;
    // 7919 is odd, so (i * 7919) & 0xFF runs through every byte value in each block of 256. The
    // junk therefore holds NULs, brackets, '=' and invalid UTF-8.
    for (int i = 0; i < 70000; ++i) junk.push_back(static_cast<char>((i * 7919) & 0xFF));
    // 3 << 20 makes a value line of 3 MiB, far beyond the 260-character buffer.
    const std::string hugeLine = "[s]\nk=" + std::string(3 << 20, 'v') + "\n";
    for (const std::string& content :
         {junk, hugeLine, std::string("k=v\nno section at all\n"), std::string("[s"), std::string("=\n[]\n=x\n")}) {
        const std::wstring ini = Write(content);
        const std::wstring v = GetPrivateProfileString(L"s", L"k", L"d", 260, ini);
        // Whatever the file holds, the result fits the buffer: at most 259 characters, one less
        // than the size 260.
        EXPECT_LE(v.size(), 259u);
        // The integer read is made only to show it survives these files; its value is not checked.
        GetPrivateProfileInt(L"s", L"k", 1, ini);
    }
    // The huge value is still found, and it is cut to exactly 259 characters.
    EXPECT_EQ(GetPrivateProfileString(L"s", L"k", L"d", 260, Write(hugeLine)), std::wstring(259, L'v'));
}

// Counts the entries directly inside folder, used to show that a write leaves nothing beside the
// file.
int EntriesIn(const fs::path& folder) {
    int n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

// What the file holds afterwards, read back; the bytes of the layout differ
// between the targets (IniFileLinuxTest.cpp, IniFileWin32Test.cpp).
TEST_F(IniFile, WriteKeepsTheRestOfTheFile) {
    const std::wstring ini = Write("; keep me\n[A]\nx=1\ny=2\n\n[B]\nz=3\n");
    // Counted after Write, so t.ini itself is already included.
    const int entries = EntriesIn(root);
    // The first write matches section A and key y despite their case. The second adds a key to an
    // existing section, and the third creates section C, which does not exist yet.
    ASSERT_TRUE(WritePrivateProfileString(L"a", L"Y", L"20", ini));
    ASSERT_TRUE(WritePrivateProfileString(L"A", L"new", L"n", ini));
    ASSERT_TRUE(WritePrivateProfileString(L"C", L"c", L"v", ini));
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        std::wstring expected;
    } cases[] = {{L"A", L"x", L"1"}, {L"A", L"y", L"20"}, {L"A", L"new", L"n"}, {L"B", L"z", L"3"}, {L"C", L"c", L"v"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, L"<none>", 260, ini), c.expected) << c.key;
    const std::string text = ReadFile(ini);
    EXPECT_EQ(text.rfind("; keep me", 0), 0u);         // the comment stays, first
    EXPECT_EQ(text.find("y=2\n"), std::string::npos);  // the value was replaced,
    EXPECT_EQ(text.find("Y=2\n"), std::string::npos);  // not added beside the old one
    EXPECT_LT(text.find("[A]"), text.find("new=n"));   // new keys join their section
    EXPECT_LT(text.find("new=n"), text.find("[B]"));
    EXPECT_EQ(EntriesIn(root), entries);  // no temporary files are left beside it
}

TEST_F(IniFile, WriteCreatesAMissingFileButNotItsFolder) {
    const fs::path p = root / "new.ini";
    ASSERT_TRUE(WritePrivateProfileString(L"Install", L"AppName", L"ZXZaduvEzerir", W(p)));
    ASSERT_TRUE(WritePrivateProfileString(L"Install", L"Name", L"视频", W(p)));  // a file made here holds any text
    EXPECT_EQ(GetPrivateProfileString(L"Install", L"AppName", L"", 260, W(p)), L"ZXZaduvEzerir");
    EXPECT_EQ(GetPrivateProfileString(L"Install", L"Name", L"", 260, W(p)), L"视频");
    // The write fails when the file's folder is missing, and the check after it shows that no part
    // of that folder chain was made.
    EXPECT_FALSE(WritePrivateProfileString(L"s", L"k", L"v", W(root / "no" / "such" / "dir" / "x.ini")));
    EXPECT_FALSE(fs::exists(root / "no"));
}

}  // namespace
