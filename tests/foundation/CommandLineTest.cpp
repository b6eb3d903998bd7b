/*
 * Checks the command-line helpers three ways. A table of lines is split by
 * platform::SplitCommandLine and compared with the argument lists the Windows rules give. Random
 * argument lists are joined by JoinCommandLine and split back. The key lookups of
 * Utils::CommandLine are checked on one sample line. The random test uses the fixed seed 1234, so
 * a failing line comes back on every run and the assertion prints it.
 */
#include "platform/CommandLine.h"
#include "utils/CommandLine.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Args = std::vector<std::wstring>;

TEST(CommandLineSplit, FollowsTheWindowsRules) {
    struct Case {
        std::wstring line;
        Args expected;
    } cases[] = {
        {L"prog a b", {L"prog", L"a", L"b"}},
        {L"prog  \t a", {L"prog", L"a"}},
        {L"\"C:\\Program Files\\x.exe\" -k=v", {L"C:\\Program Files\\x.exe", L"-k=v"}},
        {L"prog \"a b\" c", {L"prog", L"a b", L"c"}},
        {L"prog a\\\\b", {L"prog", L"a\\\\b"}},        // backslashes not before a quote are literal
        {L"prog a\\\"b", {L"prog", L"a\"b"}},          // 1 backslash + quote: literal quote
        {L"prog a\\\\\"b c\"", {L"prog", L"a\\b c"}},  // 2 backslashes + quote: one backslash, quote toggles
        {L"prog a\\\\\\\"b", {L"prog", L"a\\\"b"}},    // 3 backslashes + quote
        {L"prog \"a\"\"b\"", {L"prog", L"a\"b"}},      // doubled quote inside quotes
        {L"prog \"unbalanced arg", {L"prog", L"unbalanced arg"}},
        {L"prog \"\"", {L"prog", L""}},
        {L"prog -downloadurl=http://h/x?a=1&b=2", {L"prog", L"-downloadurl=http://h/x?a=1&b=2"}},
        {L"C:\\dir\\prog.exe x", {L"C:\\dir\\prog.exe", L"x"}},  // program name keeps backslashes
        {L"", {L""}},
    };
    // The line is printed beside a failure so the table entry can be found. The empty line gives
    // one empty element rather than an empty list.
    for (const auto& c : cases) EXPECT_EQ(platform::SplitCommandLine(c.line), c.expected) << c.line;
}

TEST(CommandLineSplit, QuotingRoundTripsArbitraryArguments) {
    std::mt19937 rng(1234);
    // Besides plain letters, the alphabet holds the characters the splitting rules treat specially
    // (space, tab, quote, backslash), so runs of backslashes before a quote or at the end of an
    // argument come up often.
    const std::wstring alphabet = L"ab \t\"\\=-中";
    for (int round = 0; round < 2000; ++round) {
        // Each list starts with the same fixed program path; only the arguments after it are
        // random.
        Args args{L"/usr/bin/prog"};
        const int n = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < n; ++i) {
            std::wstring a;
            // len may be 0, so empty arguments are covered too.
            const int len = static_cast<int>(rng() % 8);
            for (int k = 0; k < len; ++k) a.push_back(alphabet[rng() % alphabet.size()]);
            args.push_back(a);
        }
        const std::wstring line = platform::JoinCommandLine(args);
        // ASSERT stops at the first line that does not round-trip instead of reporting up to 2000
        // of them.
        ASSERT_EQ(platform::SplitCommandLine(line), args) << line;
    }
}

// Each token is filed under the text before its first '=', so -k=v=w gives the value "v=w". The
// later -k=x does not replace it.
TEST(CommandLineMap, SplitsAtTheFirstEqualsAndKeepsTheFirstValue) {
    const Utils::CommandLine cl(L"prog.exe -k=v=w -flag -k=x -t=True -n=42 -bad=abc -r=0.25 plain -big=99999999999");
    EXPECT_EQ(cl.Text(L"-k"), L"v=w");
    EXPECT_TRUE(cl.Has(L"-flag"));
    EXPECT_EQ(cl.Text(L"-flag"), L"");
    // Flag does not take the text "True" as set.
    EXPECT_FALSE(cl.Flag(L"-t"));
    EXPECT_EQ(cl.Integer(L"-n"), 42);
    EXPECT_EQ(cl.Integer(L"-bad"), 0);
    EXPECT_EQ(cl.Integer(L"-big", 0), 0);  // out of range counts as not a number
    EXPECT_EQ(cl.Integer(L"-missing", 7), 7);
    // Real parses a decimal value and falls back to its default only when the text is not a
    // number.
    EXPECT_DOUBLE_EQ(cl.Real(L"-r", 1.0), 0.25);
    EXPECT_DOUBLE_EQ(cl.Real(L"-bad", 0.7), 0.7);
    EXPECT_TRUE(cl.Has(L"plain"));
    EXPECT_TRUE(cl.Has(L"prog.exe"));  // the program path is filed too
    EXPECT_FALSE(cl.Has(L"-K"));       // keys are case-sensitive
}

}  // namespace
