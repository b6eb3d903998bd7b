// The skin archive opens in bounded memory: what an archive declares is
// judged before the reader allocates for it, entries the skin source would
// refuse are not kept, and damage is named as damage.
#include "Crafted7z.h"
#include "TestFiles.h"
#include "platform/DebugOutput.h"
#include "platform/Text.h"
#include "skinui/markup/SkinArchive.h"
#include "skinui/markup/SkinSource.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace SkinUI;
using namespace SkinUITest;

namespace {

// Views the string's bytes without copying, so the string must outlive the span.
std::span<const uint8_t> AsBytes(const std::string& s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Builds a 5-byte coder property block: one leading byte, then value as a little-endian 32-bit
// number.
std::vector<uint8_t> Le32(uint8_t first, uint32_t value)
{
    return {first, uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// The trace lines written while it lives.
class TraceCapture {
public:
    TraceCapture()
    {
        // Trace lines may be written from any thread, so appends are taken under the lock.
        platform::SetDebugSink([this](std::wstring_view line) {
            std::lock_guard guard(m_lock);
            m_text += line;
        });
    }
    // An empty sink ends the capture before the members the callback writes to are destroyed.
    ~TraceCapture() { platform::SetDebugSink({}); }
    std::string Text()
    {
        std::lock_guard guard(m_lock);
        return platform::WideToUtf8(m_text);
    }

private:
    std::mutex m_lock;
    std::wstring m_text;
};

// What a failed read through the skin source says, and what the trace adds.
struct ReadResult {
    bool ok;
    std::wstring error;
    std::string trace;
};

ReadResult ReadThroughSource(const wchar_t* name)
{
    // The capture lives only around this one read, so the trace holds just the lines it wrote;
    // Text() runs before the capture is destroyed at return.
    TraceCapture trace;
    std::vector<uint8_t> bytes;
    std::wstring error;
    const bool ok = SkinSource::ReadFile(name, bytes, error);
    return {ok, error, trace.Text()};
}

class SkinArchiveLimitsTest : public ::testing::Test {
protected:
    // SkinSource is process-wide state; resetting before and after keeps an archive set in one
    // test from answering reads in the next.
    void SetUp() override { SkinSource::Reset(); }
    void TearDown() override { SkinSource::Reset(); }
    TempDir dir;
};

TEST_F(SkinArchiveLimitsTest, DeclarationsPastTheLimitsAreRefusedBeforeAnythingIsUnpacked)
{
    struct Case {
        const char* what;
        Crafted7z archive;
        const char* reason;  // part of the refusal; null: the archive opens
    };
    // Every case starts from the same two-entry stored archive and changes one declaration, so a
    // refusal can come only from that field.
    auto stored = [] { return Crafted7z::Stored({{"a.xml", "<a/>"}, {"b.xml", "<b/>"}}); };
    std::vector<Case> cases;
    // The control case shows the writer itself makes archives that open and read.
    cases.push_back({"an honest archive written the same way", stored(), nullptr});
    {
        Case c{"LZMA2 with a 4 GiB dictionary", stored(), "dictionary"};
        c.archive.coderId = {0x21};
        c.archive.coderProperties = {40};
        cases.push_back(c);
    }
    {
        Case c{"LZMA with a 4 GiB dictionary", stored(), "dictionary"};
        c.archive.coderId = {0x03, 0x01, 0x01};
        c.archive.coderProperties = Le32(0x5D, 0xFFFFFFFFu);
        cases.push_back(c);
    }
    {
        Case c{"PPMd with a 1 GiB model", stored(), "model memory"};
        c.archive.coderId = {0x03, 0x04, 0x01};
        // PPMd properties are an order byte followed by the model memory size.
        c.archive.coderProperties = Le32(6, 1u << 30);
        cases.push_back(c);
    }
    {
        Case c{"an entry declared at 8 GiB", stored(), "unpacks to 8589934592 bytes"};
        // The two declared sizes add up to 4 + 8589934588 = 8589934592, the exact figure the
        // refusal must name.
        c.archive.entries = {{"a.xml", 4}, {"b.xml", (uint64_t{8} << 30) - 4}};
        cases.push_back(c);
    }
    {
        Case c{"an encrypted stream", stored(), "coder 06F10701"};
        c.archive.coderId = {0x06, 0xF1, 0x07, 0x01};
        cases.push_back(c);
    }
    {
        Case c{"a header declared to unpack to 4 GiB", stored(), "header stream unpacks to 4294967296 bytes"};
        c.archive.encodedHeader = true;
        c.archive.headerCoderId = {0x03, 0x01, 0x01};
        // The header's own dictionary is 64 KiB, so only the declared unpacked size, 2^32 =
        // 4294967296 bytes, can trip the limit.
        c.archive.headerCoderProperties = Le32(0x5D, 1u << 16);
        c.archive.headerUnpackedSize = uint64_t{1} << 32;
        cases.push_back(c);
    }
    {
        std::vector<std::pair<std::string, std::string>> files;
        // i runs from 0 to 10000 inclusive, giving 10001 entries, one past the count named in the
        // refusal.
        for (int i = 0; i <= 10000; ++i) files.push_back({"f" + std::to_string(i), "x"});
        cases.push_back({"10001 entries", Crafted7z::Stored(files), "10000"});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = c.archive.Bytes();
        // The declarations are huge but the fixtures hold only a few stored bytes, so no refusal
        // can come from the input's own size.
        ASSERT_LT(bytes.size(), 200u * 1024) << "fixtures stay small";
        TraceCapture trace;
        std::wstring why;
        auto archive = SkinArchive::OpenFromMemory(AsBytes(bytes), &why);
        if (!c.reason) {
            ASSERT_TRUE(archive) << platform::WideToUtf8(why);
            std::vector<uint8_t> out;
            EXPECT_TRUE(archive->Read(archive->Find(L"b.xml"), out));
            EXPECT_EQ(std::string(out.begin(), out.end()), "<b/>");
            EXPECT_FALSE(archive->Truncated());
            continue;
        }
        EXPECT_FALSE(archive) << "refused whole, not opened with a damaged entry";
        // The same reason has to appear both in the returned text and in the trace line of the
        // refusal.
        EXPECT_NE(platform::WideToUtf8(why).find(c.reason), std::string::npos) << platform::WideToUtf8(why);
        const std::string lines = trace.Text();
        EXPECT_NE(lines.find("the skin archive is refused"), std::string::npos) << lines;
        EXPECT_NE(lines.find(c.reason), std::string::npos) << lines;

        // Through the skin source: the window cannot load its skin.
        SkinSource::Reset();
        EXPECT_FALSE(SkinSource::SetResourceArchiveData(AsBytes(bytes)));
        // A refused archive leaves the source with nothing open, so every read fails with the open
        // error.
        EXPECT_EQ(ReadThroughSource(L"a.xml").error, L"Error opening zip file");
    }
}

TEST_F(SkinArchiveLimitsTest, EntriesWhoseSizesLieAreDamagedNotMissing)
{
    // The stream declares 110 bytes for three entries but holds only 50.
    Crafted7z lying = Crafted7z::Stored(
        {{"a.xml", std::string(30, 'a')}, {"b.xml", std::string(70, 'b')}, {"c.xml", std::string(10, 'c')}});
    // a occupies packed bytes 0 to 29, b 30 to 99 and c 100 to 109; cutting at 50 leaves a whole,
    // b half present and c gone.
    lying.packed.resize(50);
    const std::string bytes = lying.Bytes();
    ASSERT_TRUE(SkinSource::SetResourceArchiveData(AsBytes(bytes))) << "the entries before the damage stay usable";

    EXPECT_TRUE(ReadThroughSource(L"a.xml").ok);
    const ReadResult damaged = ReadThroughSource(L"b.xml");
    EXPECT_FALSE(damaged.ok);
    EXPECT_EQ(damaged.error, L"Could not unzip file");
    // The trace names the entry and adds the cause after the colon.
    EXPECT_NE(damaged.trace.find("b.xml: Could not unzip file: "), std::string::npos) << damaged.trace;
    const ReadResult lost = ReadThroughSource(L"c.xml");
    EXPECT_EQ(lost.error, L"Could not find ziped file") << "never reached, so not listed";
    EXPECT_NE(lost.trace.find("the archive is damaged at \"b.xml\""), std::string::npos) << lost.trace;
}

TEST_F(SkinArchiveLimitsTest, TruncatedArchivesAreRefusedWithTheirReason)
{
    dir.Write("t/a.xml", "<Window size=\"1,1\"/>");
    dir.Write("t/b.xml", std::string(3000, 'b'));
    // The output path is relative to the source directory, so the archive lands at dir/t.7z.
    ASSERT_TRUE(Make7z(dir.Path() / "t", "../t.7z", {"a.xml", "b.xml"}));
    const std::string whole = ReadBytes(dir / "t.7z");
    ASSERT_TRUE(SkinArchive::OpenFromMemory(AsBytes(whole)));
    // The header comes last, so any cut loses it first.
    for (size_t cut : {size_t{31}, size_t{32}, whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        SkinSource::Reset();
        TraceCapture trace;
        std::wstring why;
        EXPECT_FALSE(SkinArchive::OpenFromMemory(AsBytes(whole.substr(0, cut)), &why));
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(SkinSource::SetResourceArchiveData(AsBytes(whole.substr(0, cut))));
        EXPECT_EQ(ReadThroughSource(L"a.xml").error, L"Error opening zip file");
        // The trace line carries the same reason OpenFromMemory returned through why.
        EXPECT_NE(trace.Text().find("the skin archive is refused: " + platform::WideToUtf8(why)), std::string::npos)
            << trace.Text();
    }
}

TEST_F(SkinArchiveLimitsTest, HonestArchivesThatUnpackToMuch)
{
    // Zeros pack to almost nothing, so each archive is a few kilobytes.
    // An entry the skin source would refuse is listed but not kept.
    dir.Write("big/over.bin", std::string(SkinArchive::kMaxKeptEntryBytes + 1, '\0'));
    dir.Write("big/small.xml", "<a/>");
    ASSERT_TRUE(Make7z(dir.Path() / "big", "../big.7z", {"over.bin", "small.xml"}));
    const std::string big = ReadBytes(dir / "big.7z");
    ASSERT_LT(big.size(), 64u * 1024);
    auto archive = SkinArchive::OpenFromMemory(AsBytes(big));
    ASSERT_TRUE(archive);
    const int over = archive->Find(L"over.bin");
    ASSERT_GE(over, 0);
    const auto& entry = archive->Entries()[static_cast<size_t>(over)];
    EXPECT_EQ(entry.size, SkinArchive::kMaxKeptEntryBytes + 1);
    EXPECT_FALSE(entry.kept) << "held in memory for nothing";
    EXPECT_TRUE(entry.bytes.empty());
    EXPECT_TRUE(entry.damage.empty()) << "not kept is not damaged";
    ASSERT_TRUE(SkinSource::SetResourceArchiveData(AsBytes(big)));
    // The entry is listed, so the read fails on its size rather than as not found.
    EXPECT_EQ(ReadThroughSource(L"over.bin").error, L"File too large");
    EXPECT_TRUE(ReadThroughSource(L"small.xml").ok) << "entries after it are still read";
    const ReadResult absent = ReadThroughSource(L"res\\closebtnM_4.png");
    EXPECT_EQ(absent.error, L"Could not find ziped file");
    EXPECT_EQ(absent.trace, "") << "a file the skin does not ship is no fault";

    // Past the limit in all: refused whole, whatever each entry holds.
    const uint64_t part = SkinArchive::kLimits.maxUnpackedBytes / 3 + 1;
    for (const char* name : {"x.bin", "y.bin", "z.bin"})
        dir.Write(std::string("many/") + name, std::string(part, '\0'));
    // One stream per entry: each within the limit, together past it.
    ASSERT_TRUE(Make7z(dir.Path() / "many", "../many.7z", {"-ms=off", "x.bin", "y.bin", "z.bin"}));
    const std::string many = ReadBytes(dir / "many.7z");
    ASSERT_LT(many.size(), 64u * 1024);
    std::wstring why;
    EXPECT_FALSE(SkinArchive::OpenFromMemory(AsBytes(many), &why));
    // The refusal names the total, with the words "in all", not any single entry.
    EXPECT_NE(why.find(L"in all"), std::wstring::npos) << platform::WideToUtf8(why);
}

}  // namespace
