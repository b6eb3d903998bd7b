/*
 * Records every message that windows of the two test classes receive in one static list, and lets
 * a test answer chosen messages through a static hook before the default procedure sees them.
 * SetUp opens the headless display and registers the classes, and TearDown closes it and drains
 * leftover thread messages. Between the two, a test creates windows with Make, runs the queue with
 * Pump and queries the record with Messages and Of. PresentColour paints a window's whole client
 * area in one colour.
 */
#include "HeadlessFixture.h"

#include <algorithm>

namespace windowing_test {

// These are static because the class procedure is a plain function pointer, with no test object it
// could reach.
std::vector<Seen> HeadlessTest::seen;
MessageHook HeadlessTest::hook;

intptr_t HeadlessTest::Record(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // The message is recorded before the hook runs, so messages that a hook answers still appear
    // in the record.
    seen.push_back(Seen{window, message, wParam, lParam});
    intptr_t result = 0;
    // When the hook returns true it has handled the message, and its result goes back to the
    // sender. When it returns false, the message goes on to the default procedure.
    if (hook && hook(window, message, wParam, lParam, result)) return result;
    return DefaultWindowProc(window, message, wParam, lParam);
}

void HeadlessTest::SetUp() {
    seen.clear();
    hook = nullptr;
    std::string error;
    ASSERT_TRUE(OpenDisplay("headless", error)) << error;
    for (const wchar_t* name : {L"ZxRecording", L"ZxRecordingDbl"}) {
        WindowClassInfo info;
        info.name = name;
        info.proc = &HeadlessTest::Record;
        // Only ZxRecordingDbl gets CS_DBLCLKS, so the double-click test can compare the two
        // classes.
        info.style = std::wstring(name) == L"ZxRecordingDbl" ? CS_DBLCLKS : 0;
        info.cursor = CursorShape::Hand;
        RegisterWindowClass(info);  // already there after the first test
    }
}

void HeadlessTest::TearDown() {
    hook = nullptr;
    CloseDisplay();
    // Leftover quit requests or posted messages would leak into the next test.
    WindowMessage m;
    while (PeekThreadMessage(m, true)) {}
    seen.clear();
}

WindowHandle HeadlessTest::Make(uint32_t style, int x, int y, int cx, int cy, WindowHandle parent, uint32_t exStyle,
                                const wchar_t* className) {
    return CreateNativeWindow(exStyle, className, L"test", style, x, y, cx, cy, parent, nullptr);
}

void HeadlessTest::Pump() {
    WindowMessage m;
    // The guard stops after 100000 messages, so a message that keeps posting more cannot hang the
    // test.
    for (int guard = 0; guard < 100000 && PeekThreadMessage(m, true); ++guard) {
        if (m.message == WM_QUIT) {
            // The quit request taken off the queue is posted again before returning, so it stays
            // pending for any check made after the pump.
            PostThreadQuit(static_cast<int>(m.wParam));
            return;
        }
        DispatchWindowMessage(m);
    }
}

std::vector<uint32_t> HeadlessTest::Messages(WindowHandle window, std::initializer_list<uint32_t> only) const {
    std::vector<uint32_t> out;
    for (const Seen& s : seen)
        if ((!window || s.window == window) && std::find(only.begin(), only.end(), s.message) != only.end())
            out.push_back(s.message);
    return out;
}

std::vector<Seen> HeadlessTest::Of(WindowHandle window, uint32_t message) const {
    std::vector<Seen> out;
    for (const Seen& s : seen)
        if (s.window == window && s.message == message) out.push_back(s);
    return out;
}

void PresentColour(WindowHandle window, uint32_t argb) {
    const WinRect client = GetClientRectangle(window);
    std::vector<uint32_t> pixels(static_cast<size_t>(client.Width()) * client.Height(), argb);
    // The row stride is four bytes per 32-bit pixel. For example, a 200x150 client gives 30000
    // pixels in 800-byte rows.
    PixelView view{pixels.data(), client.Width(), client.Height(), client.Width() * 4};
    PresentWindowPixels(window, view, client);
}

}  // namespace windowing_test
