/*
 * Test helpers for framework windows on the headless display. A function-local static opens the
 * display once per process and starts the message-box watcher and shadow setup. A pump offers each
 * message to the managers before translating and dispatching it, until a condition holds or a
 * deadline passes.
 */
#include "HeadlessWindows.h"

#include "TestEnvironment.h"
#include "skinui/manager/UIManager.h"
#include "skinui/window/WindowShadow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace WindowTest {

using namespace SkinUI;

void EnsureDisplay() {
    // The lambda runs only once. A failure is recorded then, and every later call asserts on the
    // stored result.
    static const bool opened = [] {
        std::string error;
        const bool ok = platform::OpenDisplay(testenv::WindowTestDisplay(), error);
        if (!ok) ADD_FAILURE() << testenv::WindowTestDisplay() << " display: " << error;
        testenv::DismissMessageBoxes();
        (void)CWindowShadow::Initialize();
        return ok;
    }();
    ASSERT_TRUE(opened);
}

void DestroyAllWindows() {
    for (platform::WindowHandle window : platform::GetTopLevelWindows()) platform::DestroyNativeWindow(window);
    platform::WindowMessage msg;
    while (platform::PeekThreadMessage(msg)) {
        // A leftover quit message is dropped rather than dispatched.
        if (msg.message == WM_QUIT) continue;
        platform::DispatchWindowMessage(msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    platform::WindowMessage msg;
    while (!done()) {
        // The deadline is checked only after done(), so a condition that already holds still
        // returns true.
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (!platform::PeekThreadMessage(msg)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (msg.message == WM_QUIT) {
            ADD_FAILURE() << "unexpected WM_QUIT while pumping";
            return false;
        }
        if (!CUIManager::TranslateForManagers(msg)) {
            platform::TranslateWindowMessage(msg);
            platform::DispatchWindowMessage(msg);
        }
    }
    return true;
}

void PumpFor(int milliseconds) {
    // The timeout is a second longer than the wait, so the time condition, not the deadline, ends
    // the pump.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    (void)PumpUntil([until] { return std::chrono::steady_clock::now() >= until; }, milliseconds + 1000);
}

}  // namespace WindowTest
