/*
 * Records every InputSink call as a SinkEvent appended to `events` in call order. Add sets the
 * kind and surface and hands back the new entry, and each callback fills in only the fields its
 * arguments map to. Only HitTest and AdjustSizing return answers: HitTest asks the test's
 * `hitTest` function, and AdjustSizing clamps the proposed size to `minimum` and `maximum`. Of,
 * Count and Describe read the record back for expectations and failure messages.
 */
#include "RecordingSink.h"

#include "platform/Text.h"

#include <algorithm>
#include <sstream>

namespace sdltest {
namespace {

// A value outside the listed enumerators, such as a cast integer, prints as "?". So does any Kind
// added later without a case here.
const char* KindName(SinkEvent::Kind kind) {
    switch (kind) {
    case SinkEvent::Kind::HitTest: return "HitTest";
    case SinkEvent::Kind::MouseMove: return "MouseMove";
    case SinkEvent::Kind::MouseButton: return "MouseButton";
    case SinkEvent::Kind::MouseWheel: return "MouseWheel";
    case SinkEvent::Kind::MouseLeft: return "MouseLeft";
    case SinkEvent::Kind::Key: return "Key";
    case SinkEvent::Kind::Text: return "Text";
    case SinkEvent::Kind::Composition: return "Composition";
    case SinkEvent::Kind::CloseRequested: return "CloseRequested";
    case SinkEvent::Kind::Moved: return "Moved";
    case SinkEvent::Kind::Resized: return "Resized";
    case SinkEvent::Kind::Minimized: return "Minimized";
    case SinkEvent::Kind::FocusChanged: return "FocusChanged";
    case SinkEvent::Kind::Exposed: return "Exposed";
    case SinkEvent::Kind::MoveSizeLoop: return "MoveSizeLoop";
    case SinkEvent::Kind::AdjustSizing: return "AdjustSizing";
    }
    return "?";
}

}  // namespace

// Returns copies in recorded order, scanning all events on each call. Count builds this whole
// vector just to take its size.
std::vector<SinkEvent> RecordingSink::Of(Kind kind) const {
    std::vector<SinkEvent> found;
    std::copy_if(events.begin(), events.end(), std::back_inserter(found),
                 [kind](const SinkEvent& e) { return e.kind == kind; });
    return found;
}

// Prints every field whatever the kind, so fields a call does not set show their defaults (0,
// false). Text is written only when non-empty, converted to UTF-8 for the narrow stream.
std::string RecordingSink::Describe() const {
    std::ostringstream out;
    out << events.size() << " sink calls:\n";
    for (const SinkEvent& e : events) {
        out << "  " << KindName(e.kind) << " surface=" << e.surface << " point=(" << e.point.x << "," << e.point.y
            << ") size=" << e.size.cx << "x" << e.size.cy << " value=" << e.value << " clicks=" << e.clicks
            << " flag=" << e.flag << " repeat=" << e.repeat;
        if (!e.text.empty()) out << " text='" << platform::WideToUtf8(e.text) << "'";
        out << "\n";
    }
    return out.str();
}

// The returned reference points into `events` and lasts only until the next emplace_back, which
// may reallocate. Each callback therefore finishes filling its entry before anything else records.
SinkEvent& RecordingSink::Add(Kind kind, WindowHandle surface) {
    SinkEvent& e = events.emplace_back();
    e.kind = kind;
    e.surface = surface;
    return e;
}

int RecordingSink::HitTest(WindowHandle surface, WinPoint client) {
    // The answer is taken before Add. If `hitTest` throws, no HitTest event is recorded and the
    // exception leaves this method. `value` holds the answer, not anything asked.
    const int answer = hitTest ? hitTest(surface, client) : HTCLIENT;
    SinkEvent& e = Add(Kind::HitTest, surface);
    e.point = client;
    e.value = answer;
    return answer;
}

void RecordingSink::MouseMove(WindowHandle surface, WinPoint client) { Add(Kind::MouseMove, surface).point = client; }

void RecordingSink::MouseButton(WindowHandle surface, WinPoint client, int button, bool down, int clicks) {
    SinkEvent& e = Add(Kind::MouseButton, surface);
    e.point = client;
    e.value = button;
    e.flag = down;
    e.clicks = clicks;
}

void RecordingSink::MouseWheel(WindowHandle surface, WinPoint client, int delta) {
    SinkEvent& e = Add(Kind::MouseWheel, surface);
    e.point = client;
    e.value = delta;
}

void RecordingSink::MouseLeft(WindowHandle surface) { Add(Kind::MouseLeft, surface); }

void RecordingSink::Key(WindowHandle surface, int virtualKey, bool down, bool repeat) {
    SinkEvent& e = Add(Kind::Key, surface);
    e.value = virtualKey;
    e.flag = down;
    e.repeat = repeat;
}

void RecordingSink::Text(WindowHandle surface, std::wstring_view text) { Add(Kind::Text, surface).text = text; }

void RecordingSink::Composition(WindowHandle surface, std::wstring_view text, int caret) {
    SinkEvent& e = Add(Kind::Composition, surface);
    e.text = text;
    e.value = caret;
}

void RecordingSink::CloseRequested(WindowHandle surface) { Add(Kind::CloseRequested, surface); }

void RecordingSink::Moved(WindowHandle surface, WinPoint screenTopLeft) {
    Add(Kind::Moved, surface).point = screenTopLeft;
}

void RecordingSink::Resized(WindowHandle surface, WinSize size) { Add(Kind::Resized, surface).size = size; }

void RecordingSink::Minimized(WindowHandle surface, bool minimized) { Add(Kind::Minimized, surface).flag = minimized; }

void RecordingSink::FocusChanged(WindowHandle surface, bool gained) { Add(Kind::FocusChanged, surface).flag = gained; }

void RecordingSink::Exposed(WindowHandle surface) { Add(Kind::Exposed, surface); }

void RecordingSink::MoveSizeLoop(WindowHandle surface, bool started) {
    Add(Kind::MoveSizeLoop, surface).flag = started;
}

// Records the proposed size and hit code, not the result. A zero limit means none, and maximum is
// applied after minimum, so it wins when the two conflict. Example: proposed 100x200, minimum
// 120x90, maximum 0x150 gives 120x150. The left and top edges are kept, so only the right and
// bottom move.
WinRect RecordingSink::AdjustSizing(WindowHandle surface, int hitCode, const WinRect& proposed) {
    SinkEvent& e = Add(Kind::AdjustSizing, surface);
    e.value = hitCode;
    e.size = {proposed.Width(), proposed.Height()};
    int width = proposed.Width();
    int height = proposed.Height();
    if (minimum.cx > 0) width = std::max(width, minimum.cx);
    if (minimum.cy > 0) height = std::max(height, minimum.cy);
    if (maximum.cx > 0) width = std::min(width, maximum.cx);
    if (maximum.cy > 0) height = std::min(height, maximum.cy);
    return {proposed.left, proposed.top, proposed.left + width, proposed.top + height};
}

}  // namespace sdltest
