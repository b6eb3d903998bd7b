// The single-instance lock across processes: a second process is refused
// while the first holds the name, and gets it once the holder releases it or
// dies.
#include "Win32TestSupport.h"

#include "platform/CommandLine.h"
#include "platform/NamedMutex.h"

namespace {

using win32test::HelperProgram;

std::wstring UniqueName() {
    return L"A2E224EA21B7DB14_Installer_win32test_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
           std::to_wstring(::GetTickCount());
}

// Starts the helper on `name` and returns its first line ("held" or "busy").
std::string TryInChild(platform::ChildProcess& child, const std::wstring& name) {
    int error = 0;
    if (!child.Start(platform::JoinCommandLine({HelperProgram(L"zx_win32_mutex_child.exe"), name}), error))
        return "start failed";
    std::string line;
    char c = 0;
    while (child.ReadStdout(&c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
}

TEST(NamedMutex, ASecondProcessIsRefusedWhileTheFirstHoldsTheName) {
    const std::wstring name = UniqueName();
    platform::NamedMutex first;
    ASSERT_TRUE(first.TryAcquire(name));
    EXPECT_TRUE(first.held());
    {
        platform::ChildProcess second;
        EXPECT_EQ(TryInChild(second, name), "busy");
        EXPECT_EQ(second.Wait(), 1u);
    }
    // Another object of the same process is refused too.
    platform::NamedMutex sameProcess;
    EXPECT_FALSE(sameProcess.TryAcquire(name));
    EXPECT_FALSE(sameProcess.held());

    first.Release();
    EXPECT_FALSE(first.held());
    platform::ChildProcess third;
    EXPECT_EQ(TryInChild(third, name), "held");
    third.CloseStdin();
    EXPECT_EQ(third.Wait(), 0u);
}

TEST(NamedMutex, TheNameIsFreeAgainWhenTheHolderDies) {
    const std::wstring name = UniqueName();
    platform::ChildProcess holder;
    ASSERT_EQ(TryInChild(holder, name), "held");
    platform::NamedMutex ours;
    EXPECT_FALSE(ours.TryAcquire(name));
    HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(holder.pid()));
    ASSERT_NE(process, nullptr);
    ASSERT_TRUE(::TerminateProcess(process, 9));
    ::WaitForSingleObject(process, 10000);
    ::CloseHandle(process);
    EXPECT_EQ(holder.Wait(), 9u);
    EXPECT_TRUE(ours.TryAcquire(name));
}

}  // namespace
