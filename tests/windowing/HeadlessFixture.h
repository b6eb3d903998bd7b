#pragma once
// A headless display per test, a window class whose procedure records every
// message it gets, and a pump that runs the queue until it is empty.
#include "platform/HeadlessScreen.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace windowing_test {

using namespace platform;

struct Seen {
    WindowHandle window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// What the recording procedure does: a hook may answer a message (return
// true and set `result`); everything else goes to DefaultWindowProc.
using MessageHook = std::function<bool(WindowHandle, uint32_t, uintptr_t, intptr_t, intptr_t& result)>;

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window of the recording class.
    WindowHandle Make(uint32_t style, int x, int y, int cx, int cy, WindowHandle parent = nullptr, uint32_t exStyle = 0,
                      const wchar_t* className = L"ZxRecording");
    // Dispatches until the queue is empty.
    void Pump();
    // Messages of `window` (any window when null) with the given numbers, in order.
    std::vector<uint32_t> Messages(WindowHandle window, std::initializer_list<uint32_t> only) const;
    std::vector<Seen> Of(WindowHandle window, uint32_t message) const;
    void Forget() { seen.clear(); }

    static std::vector<Seen> seen;
    static MessageHook hook;

private:
    static intptr_t Record(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
};

// Fills a window's client area with one colour and presents it.
void PresentColour(WindowHandle window, uint32_t argb);

}  // namespace windowing_test
