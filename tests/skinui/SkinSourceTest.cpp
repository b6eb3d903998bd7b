// The skin source: real 7z archives made by the 7z command, loose files,
// the look-up rule and every error text.
#include "TestFiles.h"
#include "platform/Text.h"
#include "skinui/markup/SkinArchive.h"
#include "skinui/markup/SkinMarkup.h"
#include "skinui/markup/SkinSource.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace SkinUI;
using namespace SkinUITest;

namespace {

std::span<const uint8_t> AsBytes(const std::string& s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// One name to read and the exact error text expected, or null when the read must succeed.
struct ReadCase {
    const wchar_t* name;
    const wchar_t* error;  // null: success
};

// Reads each name through the current skin source: a success gives bytes,
// a failure gives exactly the expected text.
void ExpectReads(std::initializer_list<ReadCase> cases)
{
    for (const ReadCase& c : cases) {
        std::vector<uint8_t> bytes;
        std::wstring error;
        const bool ok = SkinSource::ReadFile(c.name, bytes, error);
        // A success must also give bytes, since an empty file is reported as a failure of its own.
        if (!c.error) {
            EXPECT_TRUE(ok) << platform::WideToUtf8(c.name) << ": " << platform::WideToUtf8(error);
            EXPECT_FALSE(bytes.empty()) << platform::WideToUtf8(c.name);
        } else {
            EXPECT_FALSE(ok) << platform::WideToUtf8(c.name);
            EXPECT_EQ(error, c.error) << platform::WideToUtf8(c.name);
        }
    }
}

class SkinSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset first, as the source is shared by every test in the process.
        SkinSource::Reset();
        dir.Write("mainWnd.xml", "<Window size=\"10,10\"><Label text=\"x\"/></Window>");
        dir.Write("res/MessageBoxWnd/yesBtn1.png", "not really a png");
        dir.Write("res/mainWnd/bg1.png", "bg bytes");
        dir.Write("empty.txt", "");
        // huge.xml is 4194305 bytes, one past 4 × 1024 × 1024 = 4194304, the size of limit.xml, so
        // the two sit on either side of the read limit.
        dir.Write("huge.xml", std::string(4194305, 'x'));
        dir.Write("limit.xml", std::string(4194304, 'y'));
        // A CJK path checks that non-ASCII names survive the archive and the look-up.
        dir.Write("中文/图片.png", "cjk");
        // Make7z builds skin.7z inside dir from the listed files and folders; setup stops if that
        // fails.
        ASSERT_TRUE(
            Make7z(dir.Path(), "skin.7z", {"mainWnd.xml", "res", "empty.txt", "huge.xml", "limit.xml", "中文"}));
        archiveBytes = ReadBytes(dir / "skin.7z");
        ASSERT_FALSE(archiveBytes.empty());
    }
    void TearDown() override { SkinSource::Reset(); }

    TempDir dir;
    std::string archiveBytes;
};

TEST_F(SkinSourceTest, ArchiveEntriesKeepOrderSizesAndBytesWithoutDirectories)
{
    auto archive = SkinArchive::OpenFromMemory(AsBytes(archiveBytes));
    ASSERT_TRUE(archive);
    EXPECT_FALSE(archive->Truncated());
    std::vector<std::wstring> names;
    for (const auto& entry : archive->Entries()) {
        names.push_back(entry.name);
        // nameLength counts one more than the characters, as room for a terminating null would.
        EXPECT_EQ(entry.nameLength, entry.name.size() + 1);
        // Entry names use '/' separators, so they join directly onto the temporary directory.
        EXPECT_EQ(entry.size, std::filesystem::file_size(dir / platform::WideToUtf8(entry.name)))
            << platform::WideToUtf8(entry.name);
    }
    // Seven files were written; the directories res, res/MessageBoxWnd, res/mainWnd and 中文 give no
    // entries.
    EXPECT_EQ(names.size(), 7u) << "directories are left out";
    EXPECT_NE(std::find(names.begin(), names.end(), L"res/mainWnd/bg1.png"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), L"中文/图片.png"), names.end());

    std::vector<uint8_t> bytes;
    // Find accepts backslashes, so the name need not match the stored separators.
    ASSERT_TRUE(archive->Read(archive->Find(L"res\\mainWnd\\bg1.png"), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "bg bytes");
}

TEST_F(SkinSourceTest, LookUpIgnoresCaseAndSeparators)
{
    auto archive = SkinArchive::OpenFromMemory(AsBytes(archiveBytes));
    ASSERT_TRUE(archive);
    const int index = archive->Find(L"mainWnd.xml");
    ASSERT_GE(index, 0);
    for (const wchar_t* name : {L"MainWnd.xml", L"MAINWND.XML", L"mainwnd.xml"})
        EXPECT_EQ(archive->Find(name), index) << "case-insensitive";
    const int bg = archive->Find(L"res/mainWnd/bg1.png");
    ASSERT_GE(bg, 0);
    EXPECT_EQ(archive->Find(L"res\\mainWnd\\bg1.png"), bg) << "backslashes are separators";
    EXPECT_EQ(archive->Find(L"RES\\MAINWND/BG1.PNG"), bg);
    EXPECT_EQ(archive->Find(L"中文\\图片.png"), archive->Find(L"中文/图片.png"));
    // A name must match a whole entry: no prefix and no leading slash.
    EXPECT_EQ(archive->Find(L"res/mainWnd/bg1.pn"), -1);
    EXPECT_EQ(archive->Find(L"/res/mainWnd/bg1.png"), -1);
    EXPECT_EQ(archive->Find(L"res"), -1) << "directories are not entries";
}

TEST_F(SkinSourceTest, ReadFileFromArchiveGivesTheTextsOfEachFailure)
{
    ASSERT_TRUE(SkinSource::SetResourceArchiveData(AsBytes(archiveBytes)));
    // An archive set from memory reports this fixed name instead of a path.
    EXPECT_EQ(SkinSource::GetResourceArchiveName(), L"membuffer");
    ExpectReads({
        {L"MainWnd.xml", nullptr},
        {L"res/MessageBoxWnd/yesBtn1.png", nullptr},
        {L"limit.xml", nullptr},
        {L"res\\common\\closebtnM_4.png", L"Could not find ziped file"},
        {L"empty.txt", L"File is empty"},
        {L"huge.xml", L"File too large"},
    });
}

TEST_F(SkinSourceTest, MemoryArchiveStaysOnceSet)
{
    ASSERT_TRUE(SkinSource::SetResourceArchiveData(AsBytes(archiveBytes)));
    const std::string garbage = "definitely not an archive";
    // The call reports success but leaves the first archive in place, which the read below shows.
    EXPECT_TRUE(SkinSource::SetResourceArchiveData(AsBytes(garbage))) << "no effect while membuffer is loaded";
    std::vector<uint8_t> bytes;
    std::wstring error;
    EXPECT_TRUE(SkinSource::ReadFile(L"mainwnd.xml", bytes, error));
}

TEST_F(SkinSourceTest, ArchiveFileUnderTheResourcePath)
{
    SkinSource::SetResourcePath(dir.Path().wstring());
    // The path was given without a trailing separator, so this checks the one the source adds.
    EXPECT_TRUE(SkinSource::GetResourcePath().ends_with(L"\\")) << "a separator is appended";
    std::vector<uint8_t> bytes;
    std::wstring error;
    // The same archive must be readable whichever way the keep flag is set.
    for (bool keep : {false, true}) {
        ASSERT_TRUE(SkinSource::SetResourceArchiveFile(L"skin.7z", keep));
        EXPECT_TRUE(SkinSource::ReadFile(L"MAINWND.xml", bytes, error)) << platform::WideToUtf8(error);
    }
    (void)SkinSource::SetResourceArchiveFile(L"missing.7z", false);
    EXPECT_FALSE(SkinSource::ReadFile(L"mainWnd.xml", bytes, error));
    EXPECT_EQ(error, L"Error opening zip file");
}

TEST_F(SkinSourceTest, LooseFilesUnderTheResourcePath)
{
    // Here the path already ends in '/'; no archive is set, so reads go to loose files.
    SkinSource::SetResourcePath(dir.Path().wstring() + L"/");
    ExpectReads({
        {L"mainWnd.xml", nullptr},
        {L"res\\mainWnd\\bg1.png", nullptr},
        {L"nothing.xml", L"Error opening file"},
        {L"empty.txt", L"File is empty"},
        {L"huge.xml", L"File too large"},
    });
}

TEST_F(SkinSourceTest, MarkupLoadsFromTheSourceAndReportsItsErrors)
{
    ASSERT_TRUE(SkinSource::SetResourceArchiveData(AsBytes(archiveBytes)));
    CSkinMarkup doc;
    ASSERT_TRUE(doc.LoadFromFile(L"MainWnd.xml"));
    EXPECT_STREQ(doc.GetRoot().GetName(), L"Window");
    // The markup passes on the source's error text unchanged, and a read failure has no place in
    // the document, so the location is empty.
    EXPECT_FALSE(doc.LoadFromFile(L"huge.xml"));
    EXPECT_EQ(doc.GetLastErrorMessage(), L"File too large");
    EXPECT_EQ(doc.GetLastErrorLocation(), L"");
    EXPECT_FALSE(doc.LoadFromFile(L"none.xml"));
    EXPECT_EQ(doc.GetLastErrorMessage(), L"Could not find ziped file");
}

TEST_F(SkinSourceTest, CorruptAndTruncatedArchivesNeverCrash)
{
    // Not an archive at all, and the empty input.
    EXPECT_FALSE(SkinArchive::OpenFromMemory(AsBytes("PK\x03\x04 not 7z")));
    EXPECT_FALSE(SkinArchive::OpenFromMemory({}));
    // A signature header asking for a header of 2^51 bytes is refused before
    // anything is allocated for it (its checksum is made to match).
    {
        std::string hostile = archiveBytes;
        const uint64_t size = uint64_t{1} << 51;
        // In the 7z signature header the next-header size is a little-endian 64-bit value at
        // offset 20.
        for (int i = 0; i < 8; ++i) hostile[20 + i] = static_cast<char>(size >> (8 * i));
        uint32_t crc = 0xFFFFFFFFu;
        // Reflected CRC-32 over bytes 12 to 31, the span the start-header CRC covers; 0u - (crc &
        // 1u) is all ones when the low bit is set, so the polynomial is applied only then.
        for (int i = 12; i < 32; ++i) {
            crc ^= static_cast<uint8_t>(hostile[i]);
            for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        crc = ~crc;
        // Storing the CRC little-endian at offset 8 makes the checksum pass, so only the size can
        // cause the refusal.
        for (int i = 0; i < 4; ++i) hostile[8 + i] = static_cast<char>(crc >> (8 * i));
        EXPECT_FALSE(SkinArchive::OpenFromMemory(AsBytes(hostile)));
    }
    // Every truncation: either refused or a prefix of the real entries.
    auto full = SkinArchive::OpenFromMemory(AsBytes(archiveBytes));
    ASSERT_TRUE(full);
    // 6 keeps only the 7z signature bytes, 32 the whole signature header without the header it
    // points to.
    for (size_t cut : {size_t{6}, size_t{32}, archiveBytes.size() / 2, archiveBytes.size() - 1}) {
        auto part = SkinArchive::OpenFromMemory(AsBytes(archiveBytes.substr(0, cut)));
        if (part) {
            // A cut archive may still open, but may not list more entries than the full one.
            EXPECT_LE(part->Entries().size(), full->Entries().size()) << cut;
        }
    }
    // Flipped bytes in the packed data: the open may succeed with fewer entries.
    for (size_t at = 40; at < archiveBytes.size(); at += archiveBytes.size() / 16) {
        std::string broken = archiveBytes;
        broken[at] = static_cast<char>(broken[at] ^ 0x5A);
        auto damaged = SkinArchive::OpenFromMemory(AsBytes(broken));
        if (!damaged) continue;
        for (const auto& entry : damaged->Entries()) {
            // An entry is either not kept, or kept with exactly its declared number of bytes.
            EXPECT_TRUE(entry.bytes.size() == entry.size || !entry.kept);
        }
    }
}

TEST_F(SkinSourceTest, HugeEntriesAreListedButNotKept)
{
    // 12 MiB of zeros packs into a few kilobytes.
    dir.Write("big/huge.bin", std::string(12u << 20, '\0'));
    dir.Write("big/small.xml", "<a/>");
    ASSERT_TRUE(Make7z(dir.Path() / "big", "../big.7z", {"huge.bin", "small.xml"}));
    const std::string bytes = ReadBytes(dir / "big.7z");
    ASSERT_LT(bytes.size(), 1u << 20);
    auto archive = SkinArchive::OpenFromMemory(AsBytes(bytes));
    ASSERT_TRUE(archive);
    const int huge = archive->Find(L"huge.bin");
    ASSERT_GE(huge, 0);
    EXPECT_EQ(archive->Entries()[static_cast<size_t>(huge)].size, 12u << 20);
    EXPECT_FALSE(archive->Entries()[static_cast<size_t>(huge)].kept) << "not held in memory";
    std::vector<uint8_t> out;
    EXPECT_FALSE(archive->Read(huge, out));
    EXPECT_TRUE(archive->Read(archive->Find(L"small.xml"), out)) << "entries after it are still read";
    EXPECT_EQ(std::string(out.begin(), out.end()), "<a/>");

    ASSERT_TRUE(SkinSource::SetResourceArchiveData(AsBytes(bytes)));
    std::wstring error;
    EXPECT_FALSE(SkinSource::ReadFile(L"huge.bin", out, error));
    EXPECT_EQ(error, L"File too large");
}

TEST_F(SkinSourceTest, DecodeFailurePartWayKeepsTheEntriesBefore)
{
    // A non-solid archive: each file is its own stream, so damage in the last
    // stream leaves the earlier files decodable.
    // Incompressible contents keep each packed stream about as long as its file.
    std::string a(5000, 0), b(5000, 0);
    uint32_t seed = 12345;
    for (auto* s : {&a, &b})
        for (char& c : *s) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    dir.Write("seq/a.txt", a);
    dir.Write("seq/b.txt", b);
    ASSERT_TRUE(Make7z(dir.Path() / "seq", "../seq.7z", {"-ms=off", "a.txt", "b.txt"}));
    std::string bytes = ReadBytes(dir / "seq.7z");
    auto intact = SkinArchive::OpenFromMemory(AsBytes(bytes));
    ASSERT_TRUE(intact);
    ASSERT_EQ(intact->Entries().size(), 2u);
    // Packed streams follow the 32-byte signature header in file order, so
    // offset 32 + 7500 lies in b's stream, away from a's and the header.
    bytes[32 + 7500] = static_cast<char>(bytes[32 + 7500] ^ 0xFF);
    auto damaged = SkinArchive::OpenFromMemory(AsBytes(bytes));
    ASSERT_TRUE(damaged) << "the open still succeeds";
    ASSERT_GE(damaged->Entries().size(), 1u);
    EXPECT_EQ(damaged->Entries()[0].name, L"a.txt");
    EXPECT_EQ(std::string(damaged->Entries()[0].bytes.begin(), damaged->Entries()[0].bytes.end()), a);
    ASSERT_EQ(damaged->Entries().size(), 2u) << "the damaged entry stays listed";
    EXPECT_TRUE(damaged->Entries()[0].damage.empty());
    EXPECT_EQ(damaged->Entries()[1].name, L"b.txt");
    EXPECT_FALSE(damaged->Entries()[1].kept);
    EXPECT_FALSE(damaged->Entries()[1].damage.empty()) << "and says what is wrong with it";
    std::vector<uint8_t> out;
    EXPECT_FALSE(damaged->Read(1, out));
    // Damage in any entry marks the archive truncated, and Damage names the entry where it
    // occurred.
    EXPECT_TRUE(damaged->Truncated());
    EXPECT_NE(damaged->Damage().find(L"b.txt"), std::wstring::npos);
}

}  // namespace
