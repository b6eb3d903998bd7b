// The test and tool side of the headless display.
#include "platform/HeadlessScreen.h"

#include "platform/headless/HeadlessBackend.h"

namespace platform::headless {
namespace {

// Hands the event to the open display. Returns false when no headless display is open, and the
// event is then dropped.
bool Inject(InjectedEvent event) {
    return HeadlessBackend::WithOpen([&](HeadlessBackend& display) { display.Inject(std::move(event)); });
}

// The character a printable key types, as a US layout would give it.
wchar_t PrintableCharacter(int virtualKey, bool shift) {
    // With Shift held, the key code itself is the uppercase letter. Without Shift it is moved to
    // lowercase, so 'Q' (0x51) becomes 'q'.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<wchar_t>(shift ? virtualKey : virtualKey - 'A' + 'a');
    // Digits type only with Shift up. Shifted digits and every other key except space return 0,
    // which means no text.
    if (virtualKey >= '0' && virtualKey <= '9' && !shift) return static_cast<wchar_t>(virtualKey);
    if (virtualKey == VK_SPACE) return L' ';
    return 0;
}

}  // namespace

bool SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    return HeadlessBackend::WithOpen([&](HeadlessBackend& display) { display.SetScreen(width, height); });
}

bool SetWindowPositionsKnown(bool known) {
    return HeadlessBackend::WithOpen([&](HeadlessBackend& display) { display.SetPositionsKnown(known); });
}

bool InjectMouseMove(int x, int y) {
    InjectedEvent e;
    e.kind = InjectedEvent::Kind::Move;
    e.x = x;
    e.y = y;
    return Inject(std::move(e));
}

bool InjectMouseButton(int button, bool down) {
    // Only buttons 1 to 3 are accepted; any other value returns false without queuing anything.
    if (button < 1 || button > 3) return false;
    InjectedEvent e;
    e.kind = InjectedEvent::Kind::Button;
    e.button = button;
    e.down = down;
    return Inject(std::move(e));
}

bool InjectMouseWheel(int delta) {
    InjectedEvent e;
    e.kind = InjectedEvent::Kind::Wheel;
    e.delta = delta;
    return Inject(std::move(e));
}

bool InjectKey(int virtualKey, bool down) {
    // Virtual keys must lie in 1..255.
    if (virtualKey <= 0 || virtualKey > 255) return false;
    InjectedEvent e;
    e.kind = InjectedEvent::Kind::Key;
    e.virtualKey = virtualKey;
    e.down = down;
    return Inject(std::move(e));
}

bool InjectText(std::wstring_view text) {
    InjectedEvent e;
    e.kind = InjectedEvent::Kind::Text;
    e.text = std::wstring(text);
    return Inject(std::move(e));
}

bool InjectComposition(std::wstring_view text, int caret) {
    InjectedEvent e;
    e.kind = InjectedEvent::Kind::Composition;
    e.text = std::wstring(text);
    e.caret = caret;
    return Inject(std::move(e));
}

bool InjectCloseRequest(WindowHandle window) {
    InjectedEvent e;
    e.kind = InjectedEvent::Kind::Close;
    e.window = window;
    return Inject(std::move(e));
}

// Stops at the first step that fails, so a failed move injects no press and a failed press injects
// no release.
bool Click(int x, int y) { return InjectMouseMove(x, y) && InjectMouseButton(1, true) && InjectMouseButton(1, false); }

bool PressKey(int virtualKey) {
    bool shift = false, ctrl = false, alt = false;
    // Modifier state comes from the injected keys. If no display is open, all three stay false,
    // and InjectKey below then returns false.
    HeadlessBackend::WithOpen([&](HeadlessBackend& display) {
        shift = display.IsKeyInjectedDown(VK_SHIFT);
        ctrl = display.IsKeyInjectedDown(VK_CONTROL);
        alt = display.IsKeyInjectedDown(VK_MENU);
    });
    if (!InjectKey(virtualKey, true)) return false;
    // With Ctrl or Alt held no text is typed, as for shortcuts. Otherwise the text event is queued
    // between key down and key up.
    const wchar_t c = (ctrl || alt) ? 0 : PrintableCharacter(virtualKey, shift);
    if (c) InjectText(std::wstring_view(&c, 1));
    // The result comes from the key-up injection; a failed text injection does not change it.
    return InjectKey(virtualKey, false);
}

bool TypeText(std::wstring_view text) { return InjectText(text); }

// Returns a default Image when no display is open.
Image CaptureScreen() {
    Image image;
    HeadlessBackend::WithOpen([&](HeadlessBackend& display) { image = display.Capture(); });
    return image;
}

Image CaptureWindow(WindowHandle window) {
    Image image;
    HeadlessBackend::WithOpen([&](HeadlessBackend& display) { image = display.CaptureSurface(window); });
    return image;
}

}  // namespace platform::headless
