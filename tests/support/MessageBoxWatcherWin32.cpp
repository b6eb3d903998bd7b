// Closes the message boxes a test process shows (DismissMessageBoxes): a
// thread of its own looks for the system's dialog windows of this process
// every 50 ms, writes their text to standard error and answers them as the
// Enter key would.
#include "TestEnvironment.h"

#include "platform/Text.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/SystemNameMacros.h"

namespace testenv {
namespace {

std::wstring TextOf(HWND window) {
    wchar_t buffer[1024] = {};
    GetWindowTextW(window, buffer, 1024);
    return buffer;
}

BOOL CALLBACK CloseIfMessageBox(HWND window, LPARAM) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t cls[64] = {};
    GetClassNameW(window, cls, 64);
    if (process != GetCurrentProcessId() || std::wstring(cls) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    std::wstring text;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t childClass[64] = {};
        GetClassNameW(child, childClass, 64);
        if (std::wstring(childClass) == L"Static" && GetWindowTextLengthW(child) > 0) text += TextOf(child);
    }
    std::fprintf(stderr, "test: message box \"%s\" closed: %s\n", platform::WideToUtf8(TextOf(window)).c_str(),
                 platform::WideToUtf8(text).c_str());
    std::fflush(stderr);
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

// The watcher's thread, stopped and joined when the process ends normally
// (a death test's child ends without that, and takes the thread with it).
class Watcher {
public:
    Watcher()
        : m_thread([this] {
              while (!m_stop) {
                  EnumWindows(&CloseIfMessageBox, 0);
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          }) {}
    ~Watcher() {
        m_stop = true;
        m_thread.join();
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace

void DismissMessageBoxes() { static Watcher watcher; }

}  // namespace testenv
