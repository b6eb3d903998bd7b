// The desktop shell on Windows: the folder picker is the shell's own dialog,
// titled as asked, modal for its owner (disabled while it shows, enabled
// again after); opening a program starts it in its own folder.
#include "Win32TestSupport.h"

#include "platform/Shell.h"
#include "platform/Window.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using win32test::TempFolder;
using win32test::WriteFileBytes;

// The canceller thread fills this while the main thread is blocked in BrowseForFolder; the test
// reads it only after join.
struct DialogSeen {
    std::wstring texts;  // every static text of the dialog, one after another
    bool ownerDisabled = false;
    bool found = false;
};

// Carries both the owner window and the result record through the single LPARAM of EnumWindows.
struct Search {
    HWND owner;
    DialogSeen* seen;
};

// Joins every child's text with newlines, so the title check does not depend on which control
// shows it.
BOOL CALLBACK CollectText(HWND child, LPARAM param) {
    wchar_t text[512] = {};
    ::GetWindowTextW(child, text, 512);
    reinterpret_cast<DialogSeen*>(param)->texts += std::wstring(text) + L"\n";
    return TRUE;
}

// A match must belong to this process, be visible and have the dialog class "#32770"; any other
// window returns TRUE and enumeration continues. On a match, the owner's state is sampled while
// the dialog is up. IDCANCEL is then posted so the dialog ends as if cancelled, and FALSE stops
// the enumeration.
BOOL CALLBACK CancelDialog(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t cls[64] = {};
    ::GetClassNameW(window, cls, 64);
    if (process != ::GetCurrentProcessId() || std::wstring(cls) != L"#32770" || !::IsWindowVisible(window)) return TRUE;
    ::EnumChildWindows(window, &CollectText, reinterpret_cast<LPARAM>(search->seen));
    search->seen->ownerDisabled = !::IsWindowEnabled(search->owner);
    search->seen->found = true;
    ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    return FALSE;
}

TEST(Shell, FolderPickerIsTheShellsDialogWithTheTitleAndModalForItsOwner) {
    std::string error;
    ASSERT_TRUE(platform::OpenDisplay("win32", error)) << error;
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    DialogSeen seen;
    std::atomic<bool> stop{false};
    // The picker blocks this thread, so another thread polls every 50 ms, for up to 30 seconds,
    // until it has cancelled a dialog or stop is set.
    std::thread canceller([&] {
        Search search{owner, &seen};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!stop && !seen.found && std::chrono::steady_clock::now() < end) {
            ::EnumWindows(&CancelDialog, reinterpret_cast<LPARAM>(&search));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    std::wstring chosen = L"untouched";
    const bool picked =
        platform::BrowseForFolder(reinterpret_cast<platform::WindowHandle>(owner), L"选择一个文件夹", chosen);
    // Setting stop ends the polling even if no dialog was found; join makes seen safe to read.
    stop = true;
    canceller.join();
    ASSERT_TRUE(seen.found) << "no dialog appeared";
    EXPECT_NE(seen.texts.find(L"选择一个文件夹"), std::wstring::npos)
        << "the dialog shows: " << platform::WideToUtf8(seen.texts);
    EXPECT_TRUE(seen.ownerDisabled) << "the owner took input while the dialog was open";
    EXPECT_FALSE(picked) << "a cancelled dialog chose a folder";
    EXPECT_EQ(chosen, L"untouched");
    EXPECT_TRUE(::IsWindowEnabled(owner)) << "the owner stayed disabled";
    ::DestroyWindow(owner);
}

TEST(Shell, AProgramStartsInItsOwnFolder) {
    TempFolder folder;
    const std::wstring script = folder / L"启动 测试.bat";
    const std::wstring marker = folder / L"where.txt";
    // The script writes its current folder into where.txt, a path relative to that folder, so the
    // marker appears in folder only if it ran there.
    ASSERT_TRUE(WriteFileBytes(script, "@cd > where.txt\r\n"));
    ASSERT_TRUE(platform::ShellOpen(script));
    std::string where;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // ShellOpen does not wait, so the marker is polled until it ends with a newline, taken as a
    // complete line.
    while (std::chrono::steady_clock::now() < end) {
        where = win32test::ReadFileBytes(marker);
        if (!where.empty() && where.back() == '\n') break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(where.empty()) << "the program did not run";
    // The command processor writes the folder in the console's code page:
    // the folder's last part is compared where it is plain ASCII.
    EXPECT_NE(where.find("zx "), std::string::npos) << "it ran in " << where;
    EXPECT_FALSE(platform::ShellOpen(folder / L"no such program.exe"));
}

}  // namespace
