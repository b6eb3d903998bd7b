/*
 * Tests for the trace log and its formatting helpers. `UTILS_LOG` writes one line with a fixed
 * prefix: process id, thread id, local timestamp with milliseconds, qualified function name and a
 * number, followed by the formatted message and CRLF. `TraceCapture` collects the emitted lines.
 * `PortableFormat` maps Windows wide printf conversions to standard ones, and
 * `QualifiedFunctionName` trims a full signature down to its qualified name.
 */
#include "TraceCapture.h"
#include "platform/DebugOutput.h"
#include "utils/Format.h"
#include "utils/Log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <regex>
#include <thread>
#include <vector>

namespace {

using testenv::TraceCapture;

namespace Sample {
struct Logger {
    // The `%20` inside the URL argument must pass through as data, while `%%` in the format
    // becomes one `%`.
    void Run(const std::wstring& url) { UTILS_LOG(L"fetch %s at 100%% (%d)", url.c_str(), 3); }
};
}  // namespace Sample

TEST(TraceLine, HasTheFixedPrefixAndTheQualifiedFunctionName) {
    TraceCapture cap;
    Sample::Logger().Run(L"http://h/a%20b");
    ASSERT_EQ(cap.Lines().size(), 1u);
    const std::wregex layout(
        LR"(<P\d{5,}><T\d{5,}><\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}>\(Sample::Logger::Run\)<\d{4,}>: )"
        LR"(fetch http://h/a%20b at 100% \(3\)\r\n)");
    EXPECT_TRUE(std::regex_match(cap.Lines()[0], layout)) << cap.Lines()[0];
}

TEST(TraceLine, ZeroFillIsAMinimumWidthAndPlainFormHasNoLineEnd) {
    TraceCapture cap;
    // The arguments fill the prefix in order: process, thread, year through milliseconds,
    // function, number, then the message's own arguments. Five digits is only a minimum width, and
    // no CRLF is added here.
    Utils::WriteLog((std::wstring(Utils::kLogPrefix) + L"plain %s").c_str(), 1234567, 42, 2026, 1, 2, 3, 4, 5, 6,
                    L"A::b", 123456, L"x");
    ASSERT_EQ(cap.Lines().size(), 1u);
    EXPECT_EQ(cap.Lines()[0], L"<P1234567><T00042><2026-01-02 03:04:05.006>(A::b)<123456>: plain x");
}

TEST(TraceLine, LinesFromManyThreadsStayWhole) {
    TraceCapture cap;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) UTILS_LOG(L"line %d", i);
        });
    for (auto& t : threads) t.join();
    // 4 threads times 200 lines gives 800, and each must end in CRLF, so no line was split or
    // merged.
    ASSERT_EQ(cap.Lines().size(), 800u);
    for (const auto& l : cap.Lines()) EXPECT_EQ(l.substr(l.size() - 2), L"\r\n");
}

TEST(Format, TranslatesWindowsWideFormats) {
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"%s", L"%ls"}, {L"%-10s|%S", L"%-10ls|%s"}, {L"%%s", L"%%s"}, {L"%d %5.2f %c", L"%d %5.2f %lc"},
        {L"%hs", L"%s"}, {L"%I64d", L"%lld"},         {L"%ls", L"%ls"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::PortableFormat(c.in), c.out) << c.in;
    EXPECT_EQ(Utils::FormatString(L"%s|%S|%d", L"宽", "narrow", 5), L"宽|narrow|5");
    EXPECT_EQ(Utils::FormatString(L"%s", std::wstring(100000, L'x').c_str()).size(), 100000u);
}

TEST(Format, QualifiedFunctionNames) {
    // The return type, parameters and qualifiers are dropped, and a lambda's signature collapses
    // to `::lambda` after its enclosing function.
    EXPECT_EQ(Utils::QualifiedFunctionName("void Utils::Thread::CallBack(void*)"), L"Utils::Thread::CallBack");
    EXPECT_EQ(Utils::QualifiedFunctionName("static std::vector<int> A::B::f(const std::map<int, int>&) const"),
              L"A::B::f");
    EXPECT_EQ(
        Utils::QualifiedFunctionName("CDownloadInstaller::Start()::<lambda(int32_t, double, const std::wstring&)>"),
        L"CDownloadInstaller::Start::lambda");
}

}  // namespace
