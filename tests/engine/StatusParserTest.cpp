// The status-line tables of both parsers, case by case: one block in, the
// events, the result and the remembered state out.
#include "StageEvents.h"
#include "download/InstallStatusParser.h"
#include "download/UninstallStatusParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using stagetest::Event;
using stagetest::EventRecorder;

namespace {

// The parsers keep only the first 771 characters of a value, so an 800- or 2000-character value
// must come back as exactly this string.
const std::wstring k771(771, L'x');

// A block given to a parser, the events it must send and what it must return.
struct ParserCase {
    // Becomes the test's name through the naming lambda of the instantiation, so each name must be
    // unique and made only of letters, digits and underscores.
    const char* name;
    // Given to the parser whole, as one read block; a last line without a line feed still counts,
    // but a cut-off key such as "InstPa" yields nothing.
    std::wstring block;
    // Compared in order and in full, so an extra or missing event fails the case as surely as a
    // wrong one.
    std::vector<Event> events;
    // Stays 0 when no outcome line appears; 1 follows a success and 1000 a failure or an error,
    // and the last outcome line in the block decides.
    int result = 0;
};

// Keys must start the line and match case exactly; numbers are read from their leading digits
// ("0.75done" gives 0.75, "abc" gives 0). InstPath and Error keep spaces and carriage returns,
// while State is trimmed.
const ParserCase kInstallCases[] = {
    {"progress", L"Progress=0.5\n", {{2002, 0.5, L""}}},
    {"progress_leading_space_and_cr", L"Progress= 0.25\r\n", {{2002, 0.25, L""}}},
    {"progress_letters_read_as_zero", L"Progress=abc\n", {{2002, 0.0, L""}}},
    {"progress_number_then_letters", L"Progress=0.75done\n", {{2002, 0.75, L""}}},
    {"progress_signed_and_exponent", L"Progress=+5e-1\nProgress=-1\n", {{2002, 0.5, L""}, {2002, -1.0, L""}}},
    {"inst_path_keeps_carriage_return", L"InstPath=/opt/zx\r\n", {{3000, 0.0, L"/opt/zx\r"}}},
    {"inst_path_keeps_spaces", L"InstPath= /a b \n", {{3000, 0.0, L" /a b "}}},
    {"state_success", L"State=Success\r\n", {{2003, 0.0, L""}}, 1},
    {"state_fail_trimmed", L"State=\t Fail \r\n", {{2004, 0.0, L"安装包安装失败"}}, 1000},
    {"state_word_is_case_sensitive", L"State=success\nState=FAIL\n", {}, 0},
    {"state_unknown_word", L"State=Running\n", {}, 0},
    {"last_outcome_line_decides_result",
     L"State=Success\nState=Fail\n",
     {{2003, 0.0, L""}, {2004, 0.0, L"安装包安装失败"}},
     1000},
    {"error_line", L"Error=磁盘已满\r\n", {{2004, 1000.0, L"磁盘已满\r"}}, 1000},
    {"error_line_empty", L"Error=\n", {{2004, 1000.0, L""}}, 1000},
    {"exe_path_and_start_exe",
     L"ExePath=/a/b.exe\nStartExe=/c.exe\n",
     {{3001, 0.0, L"/a/b.exe"}, {3001, 0.0, L"/c.exe"}}},
    {"uninstaller_keys",
     L"UninstExePath=/u1\nUninstExe=/u2\nUninstEp=/u3\n",
     {{3002, 0.0, L"/u1"}, {3002, 0.0, L"/u2"}, {3003, 0.0, L"/u3"}}},
    {"start_url", L"StartUrl=http://127.0.0.1/?a=b&c=d\n", {{3004, 0.0, L"http://127.0.0.1/?a=b&c=d"}}},
    {"startup_style_auto_with_cr", L"StartupStyle=AutoStartup\r\n", {{3005, 1.0, L""}}},
    {"startup_style_user", L"StartupStyle=UserStartup\n", {{3005, 2.0, L""}}},
    {"startup_style_non", L"StartupStyle=NonStartup\n", {{3005, 0.0, L""}}},
    {"startup_style_lower_case_is_unknown", L"StartupStyle=autostartup\n", {{3005, 0.0, L""}}},
    {"detentions", L"TopShowDetention=5\nFinsihCloseDetention=12\n", {{3007, 5.0, L""}, {3008, 12.0, L""}}},
    {"detention_negative_as_unsigned", L"TopShowDetention=-1\n", {{3007, 4294967295.0, L""}}},
    {"detention_unreadable", L"FinsihCloseDetention=soon\n", {{3008, 0.0, L""}}},
    {"detention_out_of_range", L"TopShowDetention=99999999999\n", {{3007, 0.0, L""}}},
    {"correct_spelling_is_not_a_key", L"FinishCloseDetention=3\n", {}},
    {"message_without_line_feed", L"Message=你好", {{3009, 0.0, L"你好"}}},
    {"value_cut_to_771", L"Message=" + std::wstring(800, L'x') + L"\n", {{3009, 0.0, k771}}},
    {"key_must_start_the_line", L" Progress=0.5\nxInstPath=/a\n", {}},
    {"keys_are_case_sensitive", L"progress=0.5\ninstpath=/a\n", {}},
    {"unknown_keys_and_blank_lines", L"\n\nNoise=1\r\n=\n", {}},
    {"fragment_of_a_straddling_line", L"Progress=0.3\nInstPa", {{2002, 0.3, L""}}},
    {"uninstaller_only_lines_ignored_here", L"Encode=UTF8\n", {}},
};

// The fixture holds nothing, so each row runs on its own recorder and state.
class InstallParserTable : public testing::TestWithParam<ParserCase> {};

TEST_P(InstallParserTable, EventsAndResult) {
    const ParserCase& c = GetParam();
    EventRecorder recorder;
    // A fresh default state per row, so no code page or version carries over from an earlier row.
    InstallStatusState state;
    const int result = ParseInstallStatus(c.block, recorder.Callback(), state);
    EXPECT_EQ(recorder.Events(), c.events) << stagetest::Describe(recorder.Events());
    EXPECT_EQ(result, c.result);
}

// Test names come from the name field, so two rows with the same name would clash when the suite
// is registered.
INSTANTIATE_TEST_SUITE_P(Lines, InstallParserTable, testing::ValuesIn(kInstallCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same line is given to both parsers, with the code page each must hold afterwards.
struct EncodeCase {
    const char* name;
    std::wstring line;
    // The install parser maps "UTF8" to 65001 and otherwise stores the number as 32 bits: -5 wraps
    // around, while a value beyond 32 bits or with no digits gives 0.
    uint32_t installCodePage;
    // The uninstall parser only understands "UTF8" and sets 0 for every other value, numbers
    // included.
    uint32_t uninstallCodePage;
};

// Every case starts from a code page of 1252 so that "switched to 0" shows.
const EncodeCase kEncodeCases[] = {
    {"utf8", L"Encode=UTF8\n", 65001, 65001},
    {"utf8_trimmed", L"Encode= UTF8 \r\n", 65001, 65001},
    {"utf8_lower_case", L"Encode=utf8\n", 0, 0},
    {"acp", L"Encode=ACP\n", 0, 0},
    {"gbk_number", L"Encode=936\r\n", 936, 0},
    {"number_with_sign_and_tail", L"Encode=+936abc\n", 936, 0},
    {"negative_number", L"Encode=-5\n", static_cast<uint32_t>(-5), 0},
    {"not_a_number", L"Encode=GBK\n", 0, 0},
    {"beyond_32_bits", L"Encode=4294968232\n", 0, 0},
    {"empty", L"Encode=\n", 0, 0},
};

class EncodeTable : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTable, CodePageOfBothParsers) {
    const EncodeCase& c = GetParam();
    EventRecorder recorder;
    InstallStatusState state;
    state.codePage = 1252;
    EXPECT_EQ(ParseInstallStatus(c.line, recorder.Callback(), state), 0);
    EXPECT_EQ(state.codePage, c.installCodePage);
    uint32_t codePage = 1252;
    EXPECT_EQ(ParseUninstallStatus(c.line, recorder.Callback(), codePage), 0);
    EXPECT_EQ(codePage, c.uninstallCodePage);
    // One recorder serves both calls, so this checks that neither parser sends an event for an
    // Encode line.
    EXPECT_TRUE(recorder.Events().empty());
}

INSTANTIATE_TEST_SUITE_P(Lines, EncodeTable, testing::ValuesIn(kEncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The three parts are read from left to right and replaced up to the first unreadable one. "7.x"
// changes only the first part, and "beta" changes none, so the rest survive from the earlier line.
TEST(InstallParser, VersionKeepsWhatCouldBeRead) {
    EventRecorder recorder;
    InstallStatusState state;
    EXPECT_EQ(ParseInstallStatus(L"InstallVersion=1.22.333\r\n", recorder.Callback(), state), 0);
    EXPECT_EQ(state.version, (std::array<int32_t, 3>{1, 22, 333}));
    EXPECT_EQ(ParseInstallStatus(L"InstallVersion=7.x\n", recorder.Callback(), state), 0);
    EXPECT_EQ(state.version, (std::array<int32_t, 3>{7, 22, 333}));
    EXPECT_EQ(ParseInstallStatus(L"InstallVersion=beta\n", recorder.Callback(), state), 0);
    EXPECT_EQ(state.version, (std::array<int32_t, 3>{7, 22, 333}));
    EXPECT_TRUE(recorder.Events().empty());
}

// The progress value reaches the event as it was read, not clamped: "nan" stays NaN, 1e999
// overflows to infinity and 1e-999 underflows to zero.
TEST(InstallParser, NotANumberAndInfinityPassThrough) {
    EventRecorder recorder;
    InstallStatusState state;
    EXPECT_EQ(ParseInstallStatus(L"Progress=nan\nProgress=1e999\nProgress=1e-999\n", recorder.Callback(), state), 0);
    const auto events = recorder.Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(std::isnan(events[0].value));
    EXPECT_EQ(events[1].value, std::numeric_limits<double>::infinity());
    EXPECT_EQ(events[2].value, 0.0);
}

// Here an Error line carries 0 as its value, where the install parser sends 1000; the result is
// still 1000. A progress line after success leaves the result at 1.
const ParserCase kUninstallCases[] = {
    {"progress", L"Progress=0.5\n", {{5002, 0.5, L""}}},
    {"progress_letters", L"Progress=half\r\n", {{5002, 0.0, L""}}},
    {"error_keeps_carriage_return", L"Error=文件被占用\r\n", {{5005, 0.0, L"文件被占用\r"}}, 1000},
    {"state_success", L"State=Success\r\n", {{5003, 0.0, L""}}, 1},
    {"state_fail", L"State= Fail\n", {{5005, 0.0, L"安装包卸载失败"}}, 1000},
    {"state_other", L"State=Done\n", {}, 0},
    {"install_keys_are_unknown_here", L"InstPath=/a\nMessage=x\nStartupStyle=AutoStartup\n", {}},
    {"value_cut_to_771", L"Error=" + std::wstring(2000, L'x'), {{5005, 0.0, k771}}, 1000},
    {"success_then_progress", L"State=Success\nProgress=1\n", {{5003, 0.0, L""}, {5002, 1.0, L""}}, 1},
};

class UninstallParserTable : public testing::TestWithParam<ParserCase> {};

TEST_P(UninstallParserTable, EventsAndResult) {
    const ParserCase& c = GetParam();
    EventRecorder recorder;
    // Starts at 0; no row in this table holds an Encode line, so the code page is never checked.
    uint32_t codePage = 0;
    const int result = ParseUninstallStatus(c.block, recorder.Callback(), codePage);
    EXPECT_EQ(recorder.Events(), c.events) << stagetest::Describe(recorder.Events());
    EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(Lines, UninstallParserTable, testing::ValuesIn(kUninstallCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
