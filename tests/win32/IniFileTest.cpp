// INI files through the system's profile functions. A file we create is
// UTF-16 (it starts with the byte-order mark), so Chinese values survive on a
// Windows whose ANSI code page has no Chinese (Wine uses 1252); a file that
// another program made keeps its encoding. The one-read document gives the
// same answers as the system's functions.
#include "Win32TestSupport.h"

#include "platform/IniFile.h"

namespace {

using win32test::ReadFileBytes;
using win32test::TempFolder;
using win32test::WriteFileBytes;

TEST(IniFile, ANewFileIsUtf16AndKeepsChineseValues) {
    TempFolder folder;
    const std::wstring ini = folder / L"set.ini";
    ASSERT_TRUE(platform::WritePrivateProfileString(L"Install", L"AppName", L"Zorvix视频转换器", ini));
    ASSERT_TRUE(
        platform::WritePrivateProfileString(L"Install", L"TVAnalyticsIni", L"C:\\用户\\数据\\TVAnalytics.ini", ini));
    ASSERT_TRUE(platform::WritePrivateProfileString(L"安装", L"键", L"值", ini));
    // FF FE is the UTF-16 little-endian byte-order mark, which the first write must have placed at
    // the start of the new file.
    const std::string bytes = ReadFileBytes(ini);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));

    EXPECT_EQ(platform::GetPrivateProfileString(L"Install", L"AppName", L"", 260, ini), L"Zorvix视频转换器");
    // Section and key names match without regard to case: "install" and "TVANALYTICSINI" find the
    // names as written.
    EXPECT_EQ(platform::GetPrivateProfileString(L"install", L"TVANALYTICSINI", L"", 260, ini),
              L"C:\\用户\\数据\\TVAnalytics.ini");
    EXPECT_EQ(platform::GetPrivateProfileString(L"安装", L"键", L"", 260, ini), L"值");
    // IniDocument reads the file once, and its answers must agree with the system calls,
    // case-folded names included.
    const platform::IniDocument document(ini);
    EXPECT_TRUE(document.exists());
    EXPECT_EQ(document.GetString(L"INSTALL", L"appname", L"", 260), L"Zorvix视频转换器");
    EXPECT_EQ(document.GetString(L"安装", L"键", L"", 260), L"值");
}

TEST(IniFile, AFileOfAnotherProgramKeepsItsEncodingAndItsOtherKeys) {
    TempFolder folder;
    const std::wstring ini = folder / L"TarvoInstallerConfig.ini";
    // The hand-written file is plain bytes without a byte-order mark; adding a key must keep its
    // start and its existing key.
    const std::string original = "; written by hand\r\n[Install]\r\nDownloadUrl=http://example.invalid/x\r\n";
    ASSERT_TRUE(WriteFileBytes(ini, original));
    ASSERT_TRUE(platform::WritePrivateProfileString(L"Install", L"DownloadType", L"2", ini));
    const std::string bytes = ReadFileBytes(ini);
    EXPECT_EQ(bytes.rfind("; written by hand\r\n[Install]\r\n", 0), 0u) << "no byte-order mark was put in front";
    EXPECT_EQ(platform::GetPrivateProfileString(L"Install", L"DownloadUrl", L"", 260, ini),
              L"http://example.invalid/x");
    EXPECT_EQ(platform::GetPrivateProfileInt(L"Install", L"DownloadType", 1, ini), 2);
}

TEST(IniFile, NothingIsCreatedInAMissingFolderAndMissingFilesGiveDefaults) {
    TempFolder folder;
    // The subfolder does not exist; the write must fail without creating it, and both reads return
    // their defaults.
    const std::wstring ini = folder / L"没有\\set.ini";
    EXPECT_FALSE(platform::WritePrivateProfileString(L"Install", L"AppName", L"x", ini));
    EXPECT_EQ(::GetFileAttributesW((folder / L"没有").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(platform::GetPrivateProfileString(L"Install", L"AppName", L"默认", 260, ini), L"默认");
    EXPECT_EQ(platform::GetPrivateProfileInt(L"Install", L"DownloadType", 7, ini), 7);
    EXPECT_FALSE(platform::IniDocument(ini).exists());
    EXPECT_FALSE(platform::IniDocument(folder.path()).exists()) << "a folder is not a file";
}

TEST(IniFile, TheDocumentAnswersAsTheSystemFunctionsDo) {
    TempFolder folder;
    const std::wstring ini = folder / L"config.ini";
    // The contents cover spaces around section names, keys and values, quoted and half-quoted
    // values, the same key twice in different case, a number with trailing text, an empty value, a
    // value far longer than 260, and the section repeated in another case.
    const std::string longValue(3000, 'v');
    ASSERT_TRUE(WriteFileBytes(ini,
                               "[Other]\r\nKey=other\r\n"
                               "[ Install ]\r\n"
                               "  Key  =  spaced value  \r\n"
                               "quoted=\"  keep inner  \"\r\n"
                               "single='x'\r\n"
                               "half=\"open\r\n"
                               "KEY=second\r\n"
                               "Number=  42abc\r\n"
                               "Neg=-7\r\n"
                               "NaN=abc\r\n"
                               "empty=\r\n"
                               "long=" +
                                   longValue +
                                   "\r\n"
                                   "[install]\r\nlater=section twice\r\n"));
    const platform::IniDocument document(ini);
    // The buffer sizes 6 and 260 are shorter than some values, so truncation must match too; the
    // default "d  " has trailing spaces.
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* fallback;
        size_t buffer;
    } cases[] = {
        {L"Install", L"key", L"d", 260},   {L"INSTALL", L"QUOTED", L"d", 260}, {L"install", L"single", L"d", 260},
        {L"install", L"half", L"d", 260},  {L"install", L"empty", L"d", 260},  {L"install", L"missing", L"d  ", 260},
        {L"nosection", L"key", L"d", 260}, {L"Other", L"key", L"d", 260},      {L"install", L"key", L"", 6},
        {L"install", L"long", L"", 260},   {L"install", L"long", L"", 4000},   {L"install", L"later", L"d", 260},
    };
    // The system functions are the reference here, so whatever rule the system applies, the
    // document must apply the same rule.
    for (const auto& c : cases) {
        EXPECT_EQ(document.GetString(c.section, c.key, c.fallback, c.buffer),
                  platform::GetPrivateProfileString(c.section, c.key, c.fallback, c.buffer, ini))
            << platform::WideToUtf8(c.section) << "/" << platform::WideToUtf8(c.key) << " in " << c.buffer;
    }
    // GetInt is checked the same way against GetPrivateProfileInt, each with default 5. The keys
    // cover a number with leading spaces and trailing text, a negative number, text, an empty
    // value, a missing key and a non-numeric string.
    for (const wchar_t* key : {L"Number", L"Neg", L"NaN", L"empty", L"missing", L"key"})
        EXPECT_EQ(document.GetInt(L"install", key, 5), platform::GetPrivateProfileInt(L"install", key, 5, ini))
            << platform::WideToUtf8(key);
}

}  // namespace
