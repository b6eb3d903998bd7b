/*
 * Tests small utilities: GUID shape and uniqueness, MD5 of files and of streamed updates, URL
 * folder extraction, tick wrap-around and the Windows version table against fixed answers. The
 * disk-space and network probes depend on the machine, so only relations between their outputs are
 * checked.
 */
#include "TestSupport.h"

#include "platform/SystemInfo.h"
#include "utils/ElapsedTimer.h"
#include "utils/Guid.h"
#include "utils/HardDiskManager.h"
#include "utils/Md5.h"
#include "utils/SystemChecks.h"
#include "utils/Url.h"

#include <random>
#include <regex>
#include <set>

namespace {

using namespace testsupport;

TEST(Guid, ThirtyTwoHexDigitsWithALowerCaseThirdField) {
    // Upper-case hex except the third group of four, which must be lower case; index 12 is the
    // first character of that group.
    const std::wregex shape(L"[0-9A-F]{12}[0-9a-f]{4}[0-9A-F]{16}");
    std::set<std::wstring> seen;
    for (int i = 0; i < 200; ++i) {
        const std::wstring g = Utils::NewGuidString();
        ASSERT_TRUE(std::regex_match(g, shape)) << g;
        EXPECT_EQ(g[12], L'4');  // version 4
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(FileMD5, MatchesKnownDigests) {
    const fs::path dir = MakeTempDir();
    // Digests of these pseudo-random bytes as md5sum gives them: empty, one
    // byte, around the 64-byte block at 1 KiB, and several read buffers.
    const struct {
        size_t size;
        const char* md5;
    } cases[] = {
        {0, "d41d8cd98f00b204e9800998ecf8427e"},    {1, "00d9712ec5eb70807a73b8d2d6ead90d"},
        {1023, "32b17182b810458ae396dcc571a31e59"}, {1024, "aec21eaff270e1a0e93bbe2951666976"},
        {1025, "f7e6091cbf59f91dc19550ee1808bbbf"}, {3 << 20, "af2ca5f190102048fef1d6c2d05d3816"},
    };
    // One generator with a fixed seed feeds all cases in order, so each digest also depends on the
    // sizes before it: inserting, removing or reordering a case changes the bytes of every later
    // one.
    std::mt19937 rng(7);
    for (const auto& c : cases) {
        std::string bytes(c.size, '\0');
        for (auto& b : bytes) b = static_cast<char>(rng());
        // A space and non-ASCII UTF-8 bytes in the name make FileMD5 open the file through the
        // wide-path conversion.
        const fs::path file = dir / U8Path("f \xE4\xB8\xAD " + std::to_string(c.size));
        WriteFile(file, bytes);
        EXPECT_EQ(Utils::FileMD5(W(file)), c.md5) << c.size;
    }
    // Every failure here, whether a missing file, an empty path or a folder, gives an empty
    // digest.
    EXPECT_EQ(Utils::FileMD5(W(dir / "missing")), "");
    EXPECT_EQ(Utils::FileMD5(L""), "");
    EXPECT_EQ(Utils::FileMD5(W(dir)), "");  // a folder is not a file
    fs::remove_all(dir);
}

TEST(Md5, IncrementalUpdatesEqualOneShot) {
    Utils::Md5 a, b;
    const std::string text = "The quick brown fox jumps over the lazy dog";
    a.Update(text.data(), text.size());
    // Feeding one byte per Update must give the same digest as a single call over the whole text.
    for (char c : text) b.Update(&c, 1);
    EXPECT_EQ(a.FinalHex(), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(b.FinalHex(), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(a.FinalHex(), "d41d8cd98f00b204e9800998ecf8427e");  // reset after a final
}

TEST(UrlParentSegment, TakesTheLastFolder) {
    struct Case {
        std::string url, expected;
    } cases[] = {
        {"", ""},
        {"a/b", ""},
        {"x/abc/f.exe", "abc"},
        {"http://h/0123456789abcdef0123456789abcdef/p.exe", "0123456789abcdef0123456789abcdef"},
        {"http://h/d/", "d"},
        {"noslash", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::UrlParentSegment(c.url), c.expected) << c.url;
}

TEST(ElapsedTimer, WrapsAroundThirtyTwoBits) {
    // 0xFFFFFC18 is 1000 below 2^32, so counting on to 1000 spans 2000 ticks across the wrap,
    // which the expected 2.0 reads as seconds.
    EXPECT_FLOAT_EQ(Utils::ElapsedTimer::ElapsedBetween(0xFFFFFC18u, 1000u), 2.0f);
    Utils::ElapsedTimer t;
    EXPECT_EQ(t.Elapsed(), 0.0f);
    t.Start();
    EXPECT_GE(t.Elapsed(), 0.0f);
}

TEST(WindowsVersionName, FollowsTheTable) {
    struct Case {
        uint32_t major, minor, build;
        bool r2;
        const wchar_t* name;
    } cases[] = {
        {0, 0, 0, false, L"XP-"},
        {4, 9, 0, false, L"XP-"},
        {5, 0, 0, false, L"2K"},
        {5, 1, 2600, false, L"XP"},
        {5, 2, 0, false, L"Server 2003"},
        {5, 2, 0, true, L"Server 2003 R2"},
        {5, 3, 0, false, L"XP+"},
        {6, 0, 0, false, L"Vista"},
        {6, 1, 7601, false, L"7"},
        {6, 2, 0, false, L"8"},
        {6, 3, 0, false, L"8.1"},
        {6, 4, 0, false, L"8.1+"},
        {10, 0, 19045, false, L"10"},
        {10, 1, 0, false, L"10+"},
        {11, 0, 22000, false, L"11.0.22000"},
        {7, 2, 0x12345, false, L"7.2.9029"},  // only the low 16 bits of the build
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::WindowsVersionName(c.major, c.minor, c.build, c.r2), c.name) << c.major << "." << c.minor;
    const auto here = platform::GetOsVersionName();
    EXPECT_EQ(here.family, Target().osFamily);
    EXPECT_FALSE(here.version.empty());
}

TEST(SystemChecks, DiskSpaceOfAFolderNotYetCreated) {
    const fs::path dir = MakeTempDir();
    Utils::HardDiskManager disk;
    // None of these folders exists yet, and the check must still succeed and fill in the sizes.
    ASSERT_TRUE(disk.CheckFreeSpace(W(dir / "not/yet/there")));
    EXPECT_GT(disk.m_totalBytes, 0u);
    EXPECT_LE(disk.m_freeBytesAvailable, disk.m_totalFreeBytes);
    fs::remove_all(dir);
}

TEST(SystemChecks, NetworkVerdictIsConsistentWithItsFlags) {
    const uint32_t r = Utils::CheckNetwork();
    // The result packs flags in the low 16 bits and a verdict in the high ones; only relations
    // between them are checked.
    const uint32_t flags = r & 0xFFFF, verdict = r >> 16;
    EXPECT_LE(verdict, 2u);
    if (verdict == 1) {
        EXPECT_EQ(flags, 0u);
    }
    if (verdict == 0 && flags) {
        EXPECT_NE(flags & 0x440, 0u);
    }
}

}  // namespace
