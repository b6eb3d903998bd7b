// Both runners against a real program on every target: the stand-in package
// (stand_in_package.cpp), following a small script that stands in for the
// package or the uninstaller, and programs that cannot run at all. Outcomes,
// output shapes, a crash, a process left behind, switches with spaces and
// Chinese, code pages, and that nothing (threads, handles, a blocked child)
// is left behind. The command lines themselves are checked first.
#include "StageEvents.h"
#include "TestSupport.h"
#include "download/CInstaller.h"
#include "download/CUnInstaller.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace enginetest;
using namespace stagetest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Before any "Encode=" line the runners decode output in the ANSI code page,
// which is UTF-8 only on Linux: a script that prints Chinese announces UTF-8
// first, in a block of its own.
const std::string kUtf8First = "out Encode=UTF8\\n\nsleep 300\n";

TEST(RunnerCommandLines, UninstallCommandLine) {
    EXPECT_EQ(CUnInstaller::BuildCommandLine(L"/run/u/x_un_asa.exe", true, false, L"/opt/ZX"),
              L"/run/u/x_un_asa.exe /S -adminact=true -authorizationact=false -console=show _?=/opt/ZX");
    EXPECT_EQ(CUnInstaller::BuildCommandLine(L"/tmp/my dir/u.exe", false, true, L"/a b"),
              L"\"/tmp/my dir/u.exe\" /S -adminact=false -authorizationact=true -console=show _?=/a b");
}

TEST(RunnerCommandLines, InstallCommandLine) {
    CInstaller runner([](int32_t, double, const std::wstring&) {}, L"\"/d/__Package_ZXZaduvEzerir.exe\"", L"");
    EXPECT_EQ(runner.BuildCommandLine(),
              L"\"/d/__Package_ZXZaduvEzerir.exe\" /S -console=show -version=1.0.0 -adminact=false "
              L"-authorizationact=false -dsc=false -ssc=false");
    runner.SetInstallDir(L"/d");
    runner.SetSwitches(true, true, false, true);
    runner.SetExtraArguments(L"-x=1 -y");
    EXPECT_EQ(runner.BuildCommandLine(),
              L"\"/d/__Package_ZXZaduvEzerir.exe\" /S -console=show -version=1.0.0 -adminact=false "
              L"-authorizationact=true -dsc=true -ssc=true -x=1 -y -instdir=\"/d\" /D=/d");
}

class RunnerScriptTest : public testing::Test {
protected:
    void SetUp() override {
        m_fds = OpenDescriptorCount();
        m_threads = ThreadCount();
        ASSERT_GT(m_fds, 0) << "handles cannot be counted here";
        ASSERT_GT(m_threads, 0) << "threads cannot be counted here";
    }
    void TearDown() override {
        EXPECT_EQ(OpenDescriptorCount(), m_fds) << "handles leaked";
        EXPECT_EQ(ThreadCount(), m_threads) << "threads leaked";
    }

    // Runs the stand-in with `script` as the package into `installDir` and
    // waits for the runner to finish (destruction joins it); fails instead
    // of hanging.
    std::vector<Event> Install(const std::string& script, std::wstring installDir = {}) {
        ScopedEnv env("ZX_STAND_IN_SCRIPT", script);
        return InstallProgram(L"\"" + Wide(ZX_STAND_IN) + L"\"", std::move(installDir));
    }

    std::vector<Event> InstallProgram(const std::wstring& packageArg, std::wstring installDir) {
        EventRecorder recorder;
        auto runner = std::make_unique<CInstaller>(recorder.Callback(), packageArg, std::move(installDir));
        runner->Start();
        m_commandLine = runner->BuildCommandLine();
        EXPECT_TRUE(FinishesWithin(
            60s, [&] { runner.reset(); }, [&] { KillRecordedProcesses(); }))
            << "the runner did not finish\n"
            << Describe(recorder.Events());
        return recorder.Events();
    }

    std::vector<Event> Uninstall(const std::string& script, const std::wstring& installDir = L"/nowhere") {
        ScopedEnv env("ZX_STAND_IN_SCRIPT", script);
        return UninstallProgram(Wide(ZX_STAND_IN), installDir);
    }

    std::vector<Event> UninstallProgram(const std::wstring& program, const std::wstring& installDir) {
        EventRecorder recorder;
        auto runner = std::make_unique<CUnInstaller>(recorder.Callback(), program, installDir);
        runner->Start();
        EXPECT_TRUE(FinishesWithin(
            60s, [&] { runner.reset(); }, [&] { KillRecordedProcesses(); }))
            << "the runner did not finish\n"
            << Describe(recorder.Events());
        return recorder.Events();
    }

    // Scripts that must be stoppable record their process ids in "pid".
    std::string PidStep() const { return "pid " + (m_dir / "pid") + "\n"; }
    void KillRecordedProcesses() {
        const std::string pids = ReadFile(m_dir / "pid");
        size_t pos = 0;
        while (pos < pids.size()) {
            const int pid = std::atoi(pids.c_str() + pos);
            if (pid > 0) KillProcess(pid);
            pos = pids.find('\n', pos);
            if (pos == std::string::npos) break;
            ++pos;
        }
    }

    static size_t Count(const std::vector<Event>& events, int32_t code) {
        return static_cast<size_t>(
            std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.code == code; }));
    }

    TempDir m_dir{"runner"};
    std::wstring m_commandLine;
    int m_fds = 0;
    int m_threads = 0;
};

TEST_F(RunnerScriptTest, EndWithoutAnOutcomeIsASuccessWhateverTheExitOrCrash) {
    // Only whether the package still runs is looked at: neither the exit
    // code nor a crash (a null store: SIGSEGV, or an access violation on
    // Windows) before any outcome line makes it a failure.
    for (const char* script : {"exit 0", "exit 3", "sleep 600", "sleep 300\ncrash"}) {
        const auto events = Install(script);
        EXPECT_EQ(events, (std::vector<Event>{{2001, 0, L""}, {2002, 0, L""}, {2003, 1.0, L""}})) << script << "\n"
                                                                                                  << Describe(events);
    }
}

TEST_F(RunnerScriptTest, SuccessLineThenKeepsRunning) {
    const auto events = Install(PidStep() +
                                "out Progress=0.5\\nState=Success\\r\\n\nsleep 1000\n"
                                "out State=Fail\\nProgress=0.9\\n\nsleep 800\ntouch " +
                                (m_dir / "ended"));
    EXPECT_EQ(events, (std::vector<Event>{{2001, 0, L""}, {2002, 0, L""}, {2002, 0.5, L""}, {2003, 0.0, L""}}))
        << Describe(events);
    EXPECT_TRUE(Exists(m_dir / "ended")) << "the runner ended before the package";
}

TEST_F(RunnerScriptTest, ChattyPackageAfterOutcomeIsDrained) {
    // 4 MiB after the outcome: without draining, the package blocks on a
    // full pipe and the runner waits for it forever.
    const auto events =
        Install(PidStep() + "out State=Success\\n\nsleep 800\nfill 4194304 n\ntouch " + (m_dir / "ended"));
    EXPECT_EQ(Count(events, 2003), 1u) << Describe(events);
    EXPECT_TRUE(Exists(m_dir / "ended"));
}

TEST_F(RunnerScriptTest, OutputOnStandardErrorCannotStallThePackage) {
    // Nobody but the runner holds that pipe: unread, 2 MiB fill it and the
    // program blocks before it reports anything.
    const std::string script = PidStep() + "err 2097152\nout State=Success\\n\nsleep 800";
    const auto events = Install(script);
    EXPECT_EQ(events.back(), (Event{2003, 0.0, L""})) << Describe(events);
    const auto removed = Uninstall(script);
    EXPECT_EQ(removed.back(), (Event{5003, 0.0, L""})) << Describe(removed);
}

TEST_F(RunnerScriptTest, MegabytesBeforeTheOutcomeAreReadAndTheOutcomeFound) {
    const auto events = Install("fill 3000000 z\nout \\nError=late\\n\nsleep 800");
    EXPECT_EQ(events.back(), (Event{2004, 1000.0, L"late"})) << Describe(events);
}

TEST_F(RunnerScriptTest, ProcessLeftBehindDoesNotHoldTheRunner) {
    // The package ends, but a program it started keeps its output open.
    const auto events = Install("hold " + (m_dir / "pid") + "\nout Progress=0.5\\n\nsleep 800");
    EXPECT_EQ(events.back(), (Event{2003, 1.0, L""})) << Describe(events);
    ASSERT_FALSE(ReadFile(m_dir / "pid").empty()) << "the left-behind program did not start";
    KillRecordedProcesses();
}

TEST_F(RunnerScriptTest, PackageSeesItsSwitchesAcrossSpacesAndChinese) {
    const std::string folder = m_dir / "安装 包";
    fs::create_directories(Path(folder));
    const std::string package = Join(folder, "setup 中文.exe");
    fs::copy_file(Path(ZX_STAND_IN), Path(package));
    ScopedEnv env("ZX_STAND_IN_SCRIPT", kUtf8First + "args Message\nsleep 800");
    EventRecorder recorder;
    const std::wstring target = Wide(m_dir / "目标 文件夹");
    {
        CInstaller runner(recorder.Callback(), L"\"" + Wide(package) + L"\"", L"");
        runner.SetInstallDir(target);
        runner.SetSwitches(true, false, true, false);
        runner.SetExtraArguments(L"-channel=demo");
        runner.Start();
    }
    std::vector<std::wstring> args;
    for (const Event& e : recorder.Events())
        if (e.code == 3009) args.push_back(e.text);
    // "/D=" comes unquoted and last: its space splits it.
    EXPECT_EQ(args,
              (std::vector<std::wstring>{L"/S", L"-console=show", L"-version=1.0.0", L"-adminact=true",
                                         L"-authorizationact=false", L"-dsc=true", L"-ssc=false", L"-channel=demo",
                                         L"-instdir=" + target, L"/D=" + Wide(m_dir / "目标"), L"文件夹"}))
        << Describe(recorder.Events());
}

TEST_F(RunnerScriptTest, UninstallerGetsItsFolderLast) {
    const std::wstring folder = Wide(m_dir / "旧 版本");
    const auto events = Uninstall(kUtf8First + "args Error\nsleep 800", folder);
    std::vector<std::wstring> args;
    for (const Event& e : events)
        if (e.code == 5005) args.push_back(e.text);
    ASSERT_EQ(args.size(), 6u) << Describe(events);
    EXPECT_EQ(args[0], L"/S");
    EXPECT_TRUE(args[1] == L"-adminact=true" || args[1] == L"-adminact=false");
    EXPECT_TRUE(args[2] == L"-authorizationact=true" || args[2] == L"-authorizationact=false");
    EXPECT_EQ(args[3], L"-console=show");
    EXPECT_EQ(args[4], L"_?=" + Wide(m_dir / "旧"));
    EXPECT_EQ(args[5], L"版本");
}

TEST_F(RunnerScriptTest, FailAndErrorOutcomes) {
    auto events = Install("out State=Fail\\n\nsleep 800");
    EXPECT_EQ(events.back(), (Event{2004, 0.0, L"安装包安装失败"})) << Describe(events);
    EXPECT_EQ(Count(events, 2003), 0u);
    events = Install("out Error=no space\\r\\n\nsleep 800");
    EXPECT_EQ(events.back(), (Event{2004, 1000.0, L"no space\r"})) << Describe(events);
    EXPECT_EQ(Count(events, 2003), 0u);
}

TEST_F(RunnerScriptTest, BinaryJunkAndHugeLinesDoNotDerail) {
    // The long line goes out in one write so that its first block starts with the key.
    const auto events = Install(
        "junk 20000\nsleep 500\nfill 102400 m \\nMessage=\nsleep 200\n"
        "out \\nInstPath=/after/junk\\n\nsleep 200\nout State=Success\\n\nsleep 800");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), (Event{2003, 0.0, L""})) << Describe(events);
    const auto message = std::find_if(events.begin(), events.end(),
                                      [](const Event& e) { return e.code == 3009 && e.text.size() > 100; });
    ASSERT_NE(message, events.end());
    EXPECT_EQ(message->text, std::wstring(771, L'm'));
    EXPECT_NE(std::find(events.begin(), events.end(), Event{3000, 0.0, L"/after/junk"}), events.end());
}

TEST_F(RunnerScriptTest, ExitingBeforeAnythingIsReadEndsWithOneOutcome) {
    // Whether the line is read depends on timing; either way exactly one
    // outcome arrives.
    const auto events = Install("out State=Fail\\n");
    EXPECT_EQ(Count(events, 2003) + Count(events, 2004), 1u) << Describe(events);
}

// GBK bytes of "中文", as a script writes them, and as the ANSI code page
// reads them (replacement characters where that is UTF-8).
const std::string kGbkChinese = "\\xd6\\xd0\\xce\\xc4";
std::wstring GbkChineseReadAsAnsi() { return platform::MultiByteToWide("\xd6\xd0\xce\xc4", platform::kCodePageAnsi); }

TEST_F(RunnerScriptTest, GbkAfterEncodeLineInALaterBlock) {
    const auto events = Install("out Encode=936\\n\nsleep 400\nout Message=" + kGbkChinese +
                                "\\n\nsleep 400\nout Encode=UTF8\\nMessage=" + kGbkChinese + "\\n\nsleep 800");
    std::vector<std::wstring> messages;
    for (const Event& e : events)
        if (e.code == 3009) messages.push_back(e.text);
    ASSERT_EQ(messages.size(), 2u) << Describe(events);
    EXPECT_EQ(messages[0], L"中文");
    // Same block as the switch back to UTF-8: still decoded as GBK.
    EXPECT_EQ(messages[1], L"中文");
}

TEST_F(RunnerScriptTest, EncodeLineInTheSameBlockDoesNotReachItsOwnBlock) {
    const auto events = Install("out Encode=936\\nMessage=" + kGbkChinese + "\\n\nsleep 800");
    const auto message = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.code == 3009; });
    ASSERT_NE(message, events.end());
    EXPECT_EQ(message->text, GbkChineseReadAsAnsi());
}

TEST_F(RunnerScriptTest, CodePageStaysForTheNextRun) {
    EventRecorder recorder;
    // Outlives the runner: the task starts the program after Start() returns.
    ScopedEnv script("ZX_STAND_IN_SCRIPT", "out Encode=936\\n\nsleep 800");
    {
        CInstaller runner(recorder.Callback(), L"\"" + Wide(ZX_STAND_IN) + L"\"", L"");
        runner.Start();
        ASSERT_TRUE(recorder.WaitForAny({2003, 2004}));
        SetEnv("ZX_STAND_IN_SCRIPT", "out Message=" + kGbkChinese + "\\n\nsleep 800");
        runner.Start();  // joins the first task
    }
    const auto events = recorder.Events();
    EXPECT_NE(std::find(events.begin(), events.end(), Event{3009, 0.0, L"中文"}), events.end()) << Describe(events);
}

TEST_F(RunnerScriptTest, ProgramThatCannotStart) {
    // Missing, not a program at all (with the execute bit where there is
    // one), and a folder.
    const std::string junk = m_dir / "junk.exe";
    WriteFile(junk, "this is not a program\n");
    fs::permissions(Path(junk), fs::perms::owner_all);
    for (const std::string& p : {m_dir / "missing.exe", junk, m_dir.path()}) {
        const auto events = InstallProgram(L"\"" + Wide(p) + L"\"", L"");
        EXPECT_EQ(events, (std::vector<Event>{{2001, 0, L""}, {2002, 0, L""}, {2004, 2.0, L""}})) << p << "\n"
                                                                                                  << Describe(events);
    }
}

TEST_F(RunnerScriptTest, OverlongCommandLineIsAStartFailure) {
    // The program would report success if it ran.
    const auto events = Install("out State=Success\\n", Wide(m_dir / std::string(500, 'd')));
    EXPECT_GE(m_commandLine.size(), 1024u);
    EXPECT_EQ(events.back(), (Event{2004, 2.0, L""})) << Describe(events);
}

// --- the uninstall runner ---

TEST_F(RunnerScriptTest, UninstallerMissing) {
    EXPECT_EQ(UninstallProgram(Wide(m_dir / "nothing.exe"), L"/x"),
              (std::vector<Event>{{5004, 1.0, L"可执行卸载文件不存在"}}));
}

TEST_F(RunnerScriptTest, UninstallerThatCannotStart) {
    WriteFile(m_dir / "uninst.exe", "not a program");
    EXPECT_EQ(UninstallProgram(Wide(m_dir / "uninst.exe"), L"/x"),
              (std::vector<Event>{{5002, 0.0, L""}, {5004, 2.0, L""}}));
}

TEST_F(RunnerScriptTest, UninstallerThatEndsSilentlyOrCrashesIsASuccess) {
    for (const char* script : {"exit 1", "sleep 300\ncrash"})
        EXPECT_EQ(Uninstall(script), (std::vector<Event>{{5002, 0.0, L""}, {5003, 1.0, L""}})) << script;
}

TEST_F(RunnerScriptTest, UninstallerFailStateKeepsBeingRead) {
    const auto events = Uninstall("out Progress=0.5\\nState=Fail\\r\\n\nsleep 800\nout Progress=0.9\\n\nsleep 800");
    EXPECT_EQ(events, (std::vector<Event>{
                          {5002, 0.0, L""}, {5002, 0.5, L""}, {5005, 0.0, L"安装包卸载失败"}, {5002, 0.9, L""}}))
        << Describe(events);
}

TEST_F(RunnerScriptTest, UninstallerSuccessThenMoreEvents) {
    const auto events = Uninstall("out State=Success\\n\nsleep 800\nout Error=late\\n\nsleep 800");
    EXPECT_EQ(events, (std::vector<Event>{{5002, 0.0, L""}, {5003, 0.0, L""}, {5005, 0.0, L"late"}}))
        << Describe(events);
}

TEST_F(RunnerScriptTest, UninstallerIgnoresGbk) {
    const auto events = Uninstall("out Encode=936\\n\nsleep 400\nout Error=" + kGbkChinese + "\\n\nsleep 800");
    ASSERT_EQ(events.size(), 2u) << Describe(events);  // the error is the outcome: no final 5003
    EXPECT_EQ(events[1].code, 5005);
    EXPECT_EQ(events[1].text, GbkChineseReadAsAnsi()) << "read in the ANSI code page";
}

TEST_F(RunnerScriptTest, UninstallerThatClosesItsOutputAndLingers) {
    const auto events = Uninstall(PidStep() + "close\nsleep 500");
    EXPECT_EQ(events, (std::vector<Event>{{5002, 0.0, L""}, {5003, 1.0, L""}})) << Describe(events);
}

}  // namespace
