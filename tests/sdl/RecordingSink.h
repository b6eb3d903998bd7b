#pragma once
// An InputSink that writes down every call in order, answers hit tests and
// sizing questions as a test tells it, and describes what it saw when an
// expectation fails.
#include "platform/windowing/DisplayBackend.h"

#include <functional>
#include <string>
#include <vector>

namespace sdltest {

using platform::WindowHandle;
using platform::WinPoint;
using platform::WinRect;
using platform::WinSize;

struct SinkEvent {
    enum class Kind {
        HitTest,
        MouseMove,
        MouseButton,
        MouseWheel,
        MouseLeft,
        Key,
        Text,
        Composition,
        CloseRequested,
        Moved,
        Resized,
        Minimized,
        FocusChanged,
        Exposed,
        MoveSizeLoop,
        AdjustSizing,
    };
    Kind kind = Kind::MouseMove;
    WindowHandle surface = nullptr;
    WinPoint point;  // client point; Moved: screen top-left
    WinSize size;
    int value = 0;  // button, virtual key, wheel delta, caret, hit code
    int clicks = 0;
    bool flag = false;  // down, minimised, gained, started
    bool repeat = false;
    std::wstring text;
};

class RecordingSink final : public platform::windowing::InputSink {
public:
    using Kind = SinkEvent::Kind;

    std::vector<SinkEvent> events;
    // The window's answer to a hit test; HTCLIENT unless a test says otherwise.
    std::function<int(WindowHandle, WinPoint)> hitTest;
    // The limits AdjustSizing applies (0: none).
    WinSize minimum;
    WinSize maximum;

    std::vector<SinkEvent> Of(Kind kind) const;
    size_t Count(Kind kind) const { return Of(kind).size(); }
    void Clear() { events.clear(); }
    // Every recorded call, one per line, for failure messages.
    std::string Describe() const;

    int HitTest(WindowHandle surface, WinPoint client) override;
    void MouseMove(WindowHandle surface, WinPoint client) override;
    void MouseButton(WindowHandle surface, WinPoint client, int button, bool down, int clicks) override;
    void MouseWheel(WindowHandle surface, WinPoint client, int delta) override;
    void MouseLeft(WindowHandle surface) override;
    void Key(WindowHandle surface, int virtualKey, bool down, bool repeat) override;
    void Text(WindowHandle surface, std::wstring_view text) override;
    void Composition(WindowHandle surface, std::wstring_view text, int caret) override;
    void CloseRequested(WindowHandle surface) override;
    void Moved(WindowHandle surface, WinPoint screenTopLeft) override;
    void Resized(WindowHandle surface, WinSize size) override;
    void Minimized(WindowHandle surface, bool minimized) override;
    void FocusChanged(WindowHandle surface, bool gained) override;
    void Exposed(WindowHandle surface) override;
    void MoveSizeLoop(WindowHandle surface, bool started) override;
    WinRect AdjustSizing(WindowHandle surface, int hitCode, const WinRect& proposed) override;

private:
    SinkEvent& Add(Kind kind, WindowHandle surface);
};

}  // namespace sdltest
