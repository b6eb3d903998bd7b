#pragma once
// Turns display events into window messages. As the InputSink it runs inside
// the backend's WaitEvents: desktop geometry changes are applied to the
// records at once (so later events convert their points correctly) and
// everything is queued as RawInput. RouteNext, called by the message loop
// when no routed input is waiting, picks the window for one event exactly as
// the state is then (capture, focus, enabled windows), sends the synchronous
// questions (WM_NCHITTEST, WM_MOUSEACTIVATE, WM_SETCURSOR, composition) and
// queues the resulting input messages.
#include "platform/windowing/DisplayBackend.h"
#include "platform/windowing/RawInput.h"
#include "platform/windowing/ThreadQueue.h"

namespace platform::windowing {

class InputRouter : public InputSink {
public:
    void RouteNext(ThreadQueue& queue);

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
    void Queue(RawInput input);
    void RouteMouse(const RawInput& input, ThreadQueue& queue);
    void RouteWheel(const RawInput& input, ThreadQueue& queue);
    void RouteKey(const RawInput& input, ThreadQueue& queue);
    void RouteText(const RawInput& input, ThreadQueue& queue);
    void RouteComposition(const RawInput& input);
    void RouteDesktop(const RawInput& input, ThreadQueue& queue);
};

}  // namespace platform::windowing
