// Both runners against tiny shell scripts that stand in for the package and
// the uninstaller: outcomes, output shapes, bad programs, code pages, and
// that nothing (threads, descriptors, a blocked child) is left behind.
#include "EventRecorder.h"
#include "TestSupport.h"
#include "download/CInstaller.h"
#include "download/CUnInstaller.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace enginetest;
using namespace std::chrono_literals;

namespace {

class RunnerScriptTest : public testing::Test {
protected:
    void SetUp() override {
        m_fds = OpenDescriptorCount();
        m_threads = ThreadCount();
    }
    void TearDown() override {
        EXPECT_EQ(OpenDescriptorCount(), m_fds) << "descriptors leaked";
        EXPECT_EQ(ThreadCount(), m_threads) << "threads leaked";
    }

    // Runs `script` as the package into dir/target and waits for the runner
    // to finish (destruction joins it); fails instead of hanging.
    std::vector<Event> Install(const std::string& script, std::wstring installDir = {}) {
        const std::string path = m_dir / "setup.sh";
        WriteScript(path, script);
        return InstallProgram(L"\"" + Wide(path) + L"\"", std::move(installDir));
    }

    std::vector<Event> InstallProgram(const std::wstring& packageArg, std::wstring installDir) {
        EventRecorder recorder;
        auto runner = std::make_unique<CInstaller>(recorder.Callback(), packageArg, std::move(installDir));
        runner->Start();
        m_commandLine = runner->BuildCommandLine();
        EXPECT_TRUE(FinishesWithin(60s, [&] { runner.reset(); }, [&] { KillScriptProcesses(); }))
            << "the runner did not finish\n"
            << Describe(recorder.Events());
        return recorder.Events();
    }

    std::vector<Event> Uninstall(const std::string& script, const std::wstring& installDir = L"/nowhere") {
        const std::string path = m_dir / "uninst.sh";
        WriteScript(path, script);
        EventRecorder recorder;
        auto runner = std::make_unique<CUnInstaller>(recorder.Callback(), Wide(path), installDir);
        runner->Start();
        EXPECT_TRUE(FinishesWithin(60s, [&] { runner.reset(); }, [&] { KillScriptProcesses(); }))
            << "the runner did not finish\n"
            << Describe(recorder.Events());
        return recorder.Events();
    }

    // Scripts that must be stoppable write their pid to "pid".
    void KillScriptProcesses() {
        const std::string pids = ReadFile(m_dir / "pid");
        size_t pos = 0;
        while (pos < pids.size()) {
            const int pid = std::atoi(pids.c_str() + pos);
            if (pid > 0) ::kill(pid, SIGKILL);
            pos = pids.find('\n', pos);
            if (pos == std::string::npos) break;
            ++pos;
        }
    }

    static size_t Count(const std::vector<Event>& events, int32_t code) {
        return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.code == code; }));
    }

    TempDir m_dir{"runner"};
    std::wstring m_commandLine;
    int m_fds = 0;
    int m_threads = 0;
};

// GBK bytes of "中文".
const std::string kGbkChinese = "\\326\\320\\316\\304";

TEST_F(RunnerScriptTest, SilentPackageThatExitsIsASuccess) {
    const auto events = Install("exit 0\n");
    EXPECT_EQ(events, (std::vector<Event>{{2001, 0, L""}, {2002, 0, L""}, {2003, 1.0, L""}})) << Describe(events);
}

TEST_F(RunnerScriptTest, ExitCodeAndCrashAreNotExamined) {
    // A package that crashes before reporting counts as installed: only
    // whether it still runs is looked at.
    for (const char* body : {"exit 3\n", "sleep 0.3; kill -SEGV $$\n"}) {
        const auto events = Install(body);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), (Event{2003, 1.0, L""})) << body << "\n" << Describe(events);
    }
}

TEST_F(RunnerScriptTest, SuccessLineThenKeepsRunning) {
    const auto events = Install("echo $$ > '" + (m_dir / "pid") +
                                "'\nprintf 'Progress=0.5\\nState=Success\\r\\n'\nsleep 1\n"
                                "printf 'State=Fail\\nProgress=0.9\\n'\nsleep 0.8\ntouch '" +
                                (m_dir / "ended") + "'\n");
    EXPECT_EQ(events, (std::vector<Event>{{2001, 0, L""}, {2002, 0, L""}, {2002, 0.5, L""}, {2003, 0.0, L""}}))
        << Describe(events);
    EXPECT_TRUE(Exists(m_dir / "ended")) << "the runner ended before the package";
}

TEST_F(RunnerScriptTest, ChattyPackageAfterOutcomeIsDrained) {
    // 4 MiB after the outcome: without draining, the package blocks on a
    // full pipe and the runner waits for it forever.
    const auto events = Install("echo $$ > '" + (m_dir / "pid") +
                                "'\necho State=Success\nsleep 0.8\n"
                                "head -c 4194304 /dev/zero | tr '\\000' 'n'\ntouch '" +
                                (m_dir / "ended") + "'\n");
    EXPECT_EQ(Count(events, 2003), 1u) << Describe(events);
    EXPECT_TRUE(Exists(m_dir / "ended"));
}

TEST_F(RunnerScriptTest, OutputOnStandardErrorCannotStallThePackage) {
    // Nobody but the runner holds that pipe: unread, 2 MiB fill it and the
    // package blocks before it reports anything.
    const auto events = Install("echo $$ > '" + (m_dir / "pid") +
                                "'\nhead -c 2097152 /dev/zero >&2\necho State=Success\nsleep 0.8\n");
    EXPECT_EQ(events.back(), (Event{2003, 0.0, L""})) << Describe(events);
    const auto removed = Uninstall("echo $$ > '" + (m_dir / "pid") +
                                   "'\nhead -c 2097152 /dev/zero >&2\necho State=Success\nsleep 0.8\n");
    EXPECT_EQ(removed.back(), (Event{5003, 0.0, L""})) << Describe(removed);
}

TEST_F(RunnerScriptTest, MegabytesBeforeTheOutcomeAreReadAndTheOutcomeFound) {
    const auto events = Install("head -c 3000000 /dev/zero | tr '\\000' 'z'\necho\necho Error=late\nsleep 0.8\n");
    EXPECT_EQ(events.back(), (Event{2004, 1000.0, L"late"})) << Describe(events);
}

TEST_F(RunnerScriptTest, FailAndErrorOutcomes) {
    auto events = Install("echo State=Fail\nsleep 0.8\n");
    EXPECT_EQ(events.back(), (Event{2004, 0.0, L"安装包安装失败"}));
    EXPECT_EQ(Count(events, 2003), 0u);
    events = Install("printf 'Error=no space\\r\\n'\nsleep 0.8\n");
    EXPECT_EQ(events.back(), (Event{2004, 1000.0, L"no space\r"}));
    EXPECT_EQ(Count(events, 2003), 0u);
}

TEST_F(RunnerScriptTest, BinaryJunkAndHugeLinesDoNotDerail) {
    const auto events = Install(
        // The long line goes out in one write so that its first block starts with the key.
        "f='" + (m_dir / "line") + "'\nprintf '\\nMessage=' > \"$f\"\nhead -c 102400 /dev/zero | tr '\\000' 'm' >> \"$f\"\n"
        "head -c 20000 /dev/urandom\nsleep 0.5\ncat \"$f\"\n"
        "sleep 0.2\nprintf '\\nInstPath=/after/junk\\n'\nsleep 0.2\necho State=Success\nsleep 0.8\n");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), (Event{2003, 0.0, L""})) << Describe(events);
    const auto message = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.code == 3009 && e.text.size() > 100; });
    ASSERT_NE(message, events.end());
    EXPECT_EQ(message->text, std::wstring(771, L'm'));
    EXPECT_NE(std::find(events.begin(), events.end(), Event{3000, 0.0, L"/after/junk"}), events.end());
}

TEST_F(RunnerScriptTest, ProgramThatNeverPrintsRunsItsLife) {
    const auto events = Install("sleep 0.6\n");
    EXPECT_EQ(events.back(), (Event{2003, 1.0, L""}));
}

TEST_F(RunnerScriptTest, ExitingBeforeAnythingIsReadEndsWithOneOutcome) {
    // Whether the line is read depends on timing; either way exactly one
    // outcome arrives.
    const auto events = Install("echo State=Fail\n");
    EXPECT_EQ(Count(events, 2003) + Count(events, 2004), 1u) << Describe(events);
}

TEST_F(RunnerScriptTest, ProcessLeftBehindDoesNotHoldTheRunner) {
    // The package ends but a process it started keeps its output open.
    const auto events = Install("sleep 120 &\necho $! > '" + (m_dir / "pid") + "'\necho Progress=0.5\nsleep 0.8\n");
    EXPECT_EQ(events.back(), (Event{2003, 1.0, L""})) << Describe(events);
    KillScriptProcesses();
}

TEST_F(RunnerScriptTest, ProgramThatCannotStart) {
    WriteFile(m_dir / "junk.exe", "this is not a program\n");
    ::chmod((m_dir / "junk.exe").c_str(), 0755);
    for (const std::string& p : {m_dir / "missing.exe", m_dir / "junk.exe", m_dir.path()}) {
        const auto events = InstallProgram(L"\"" + Wide(p) + L"\"", L"");
        EXPECT_EQ(events, (std::vector<Event>{{2001, 0, L""}, {2002, 0, L""}, {2004, 2.0, L""}})) << p << "\n" << Describe(events);
    }
}

TEST_F(RunnerScriptTest, OverlongCommandLineIsAStartFailure) {
    const auto events = Install("echo State=Success\n", L"/tmp/" + std::wstring(500, L'd'));
    EXPECT_GE(m_commandLine.size(), 1024u);
    EXPECT_EQ(events.back(), (Event{2004, 2.0, L""})) << Describe(events);
}

TEST_F(RunnerScriptTest, PackageSeesItsSwitchesAcrossSpacesAndChinese) {
    const std::string folder = m_dir / "安装 包";
    std::filesystem::create_directories(folder);
    const std::string package = folder + "/setup 中文.sh";
    WriteScript(package, "for a in \"$@\"; do printf 'Message=%s\\n' \"$a\"; done\nsleep 0.8\n");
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
    EXPECT_EQ(args, (std::vector<std::wstring>{L"/S", L"-console=show", L"-version=1.0.0", L"-adminact=true",
                                               L"-authorizationact=false", L"-dsc=true", L"-ssc=false",
                                               L"-channel=demo", L"-instdir=" + target,
                                               L"/D=" + Wide(m_dir / "目标"), L"文件夹"}));
}

TEST_F(RunnerScriptTest, GbkAfterEncodeLineInALaterBlock) {
    const auto events = Install("echo Encode=936\nsleep 0.4\nprintf 'Message=" + kGbkChinese +
                                "\\n'\nsleep 0.4\nprintf 'Encode=UTF8\\nMessage=" + kGbkChinese + "\\n'\nsleep 0.8\n");
    std::vector<std::wstring> messages;
    for (const Event& e : events)
        if (e.code == 3009) messages.push_back(e.text);
    ASSERT_EQ(messages.size(), 2u) << Describe(events);
    EXPECT_EQ(messages[0], L"中文");
    // Same block as the switch back to UTF-8: still decoded as GBK.
    EXPECT_EQ(messages[1], L"中文");
}

TEST_F(RunnerScriptTest, EncodeLineInTheSameBlockDoesNotReachItsOwnBlock) {
    const auto events = Install("printf 'Encode=936\\nMessage=" + kGbkChinese + "\\n'\nsleep 0.8\n");
    const auto message = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.code == 3009; });
    ASSERT_NE(message, events.end());
    EXPECT_NE(message->text, L"中文");
}

TEST_F(RunnerScriptTest, CodePageStaysForTheNextRun) {
    EventRecorder recorder;
    const std::string path = m_dir / "setup.sh";
    {
        CInstaller runner(recorder.Callback(), L"\"" + Wide(path) + L"\"", L"");
        WriteScript(path, "echo Encode=936\nsleep 0.8\n");
        runner.Start();
        ASSERT_TRUE(recorder.WaitForAny({2003, 2004}));
        WriteScript(path, "printf 'Message=" + kGbkChinese + "\\n'\nsleep 0.8\n");
        runner.Start();  // joins the first task
    }
    const auto events = recorder.Events();
    EXPECT_NE(std::find(events.begin(), events.end(), Event{3009, 0.0, L"中文"}), events.end()) << Describe(events);
}

// --- the uninstall runner ---

TEST_F(RunnerScriptTest, UninstallerMissing) {
    EventRecorder recorder;
    {
        CUnInstaller runner(recorder.Callback(), Wide(m_dir / "nothing.exe"), L"/x");
        runner.Start();
    }
    EXPECT_EQ(recorder.Events(), (std::vector<Event>{{5004, 1.0, L"可执行卸载文件不存在"}}));
}

TEST_F(RunnerScriptTest, UninstallerThatCannotStart) {
    WriteFile(m_dir / "uninst.exe", "not a program");
    EventRecorder recorder;
    {
        CUnInstaller runner(recorder.Callback(), Wide(m_dir / "uninst.exe"), L"/x");
        runner.Start();
    }
    EXPECT_EQ(recorder.Events(), (std::vector<Event>{{5002, 0.0, L""}, {5004, 2.0, L""}}));
}

TEST_F(RunnerScriptTest, UninstallerSilentIsASuccess) {
    EXPECT_EQ(Uninstall("exit 1\n"), (std::vector<Event>{{5002, 0.0, L""}, {5003, 1.0, L""}}));
}

TEST_F(RunnerScriptTest, UninstallerFailStateKeepsBeingRead) {
    const auto events = Uninstall("printf 'Progress=0.5\\nState=Fail\\r\\n'\nsleep 0.8\necho Progress=0.9\nsleep 0.8\n");
    EXPECT_EQ(events, (std::vector<Event>{{5002, 0.0, L""}, {5002, 0.5, L""}, {5005, 0.0, L"安装包卸载失败"}, {5002, 0.9, L""}}))
        << Describe(events);
}

TEST_F(RunnerScriptTest, UninstallerSuccessThenMoreEvents) {
    const auto events = Uninstall("echo State=Success\nsleep 0.8\necho Error=late\nsleep 0.8\n");
    EXPECT_EQ(events, (std::vector<Event>{{5002, 0.0, L""}, {5003, 0.0, L""}, {5005, 0.0, L"late"}})) << Describe(events);
}

TEST_F(RunnerScriptTest, UninstallerGetsItsFolderLast) {
    const auto events = Uninstall("for a in \"$@\"; do printf 'Error=%s\\n' \"$a\"; done\n"
                                  "sleep 0.8\n",
                                  L"/opt/旧 版本");
    std::vector<std::wstring> args;
    for (const Event& e : events)
        if (e.code == 5005) args.push_back(e.text);
    ASSERT_EQ(args.size(), 6u) << Describe(events);
    EXPECT_EQ(args[0], L"/S");
    EXPECT_TRUE(args[1] == L"-adminact=true" || args[1] == L"-adminact=false");
    EXPECT_TRUE(args[2] == L"-authorizationact=true" || args[2] == L"-authorizationact=false");
    EXPECT_EQ(args[3], L"-console=show");
    EXPECT_EQ(args[4], L"_?=/opt/旧");
    EXPECT_EQ(args[5], L"版本");
}

TEST_F(RunnerScriptTest, UninstallerIgnoresGbk) {
    const auto events = Uninstall("echo Encode=936\nsleep 0.4\nprintf 'Error=" + kGbkChinese + "\\n'\nsleep 0.8\n");
    ASSERT_EQ(events.size(), 2u) << Describe(events);  // the error is the outcome: no final 5003
    EXPECT_EQ(events[1].code, 5005);
    EXPECT_NE(events[1].text, L"中文");
    EXPECT_FALSE(events[1].text.empty());
}

TEST_F(RunnerScriptTest, UninstallerThatClosesItsOutputAndLingers) {
    const auto events = Uninstall("exec >&-\nsleep 0.5\n");
    EXPECT_EQ(events, (std::vector<Event>{{5002, 0.0, L""}, {5003, 1.0, L""}}));
}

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

}  // namespace
