// Update regions, presented pixels, the composition of child windows into
// their top-level window's frame, and layered windows.
#include "platform/windowing/WindowInternals.h"

#include <algorithm>

namespace platform::windowing {
namespace {

// Empty results are normalized to the default rectangle, so callers can test IsEmpty and Union
// skips them.
WinRect Intersect(const WinRect& a, const WinRect& b) {
    WinRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    return r.IsEmpty() ? WinRect{} : r;
}

// Gives the bounding box, not an exact region: {0,0,10,10} and {20,20,30,30} give {0,0,30,30},
// invalidating the gap between them too.
WinRect Union(const WinRect& a, const WinRect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return WinRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
}

WinRect Offset(const WinRect& r, int dx, int dy) {
    return WinRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Copies the window's presented pixels into `frame` at `origin` (frame
// coordinates), inside `clip`. Parts it never presented keep what is below.
void CopyClientPixels(const WindowRecord& record, PixelBuffer& frame, WinPoint origin, const WinRect& clip) {
    const PixelBuffer& src = record.client;
    // The covered area is limited to the smaller of the presented buffer and the window. A window
    // grown to 200 wide that last presented 150 columns shows its old pixels only up to 150, and a
    // shrunken window cannot spill past its rectangle.
    const WinRect covered =
        Intersect(clip, WinRect{origin.x, origin.y, origin.x + std::min(src.width, record.rect.Width()),
                                origin.y + std::min(src.height, record.rect.Height())});
    if (covered.IsEmpty()) return;
    for (int y = covered.top; y < covered.bottom; ++y) {
        const uint32_t* from = &src.pixels[static_cast<size_t>(y - origin.y) * src.width + (covered.left - origin.x)];
        std::copy_n(from, covered.Width(), &frame.pixels[static_cast<size_t>(y) * frame.width + covered.left]);
    }
}

// Children over their parent, each clipped to its parent's client area;
// later children over earlier ones.
void ComposeChildren(const WindowRecord& parent, PixelBuffer& frame, WinPoint origin, const WinRect& clip) {
    // Child rectangles are relative to the parent's client area. Each child's own area becomes the
    // clip for its children, so grandchildren never draw outside it, and a hidden or dead child
    // hides its whole subtree.
    for (WindowHandle handle : parent.children) {
        const WindowRecord* child = Live(handle);
        if (!child || !child->IsVisibleSelf()) continue;
        const WinPoint at{origin.x + child->rect.left, origin.y + child->rect.top};
        const WinRect area =
            Intersect(clip, WinRect{at.x, at.y, at.x + child->rect.Width(), at.y + child->rect.Height()});
        if (area.IsEmpty()) continue;
        CopyClientPixels(*child, frame, at, area);
        ComposeChildren(*child, frame, at, area);
    }
}

}  // namespace

// A zero or negative size gives the canonical empty rectangle, so TakePaint sees nothing to paint.
void InvalidateWhole(WindowRecord& record) {
    record.update = WinRect{0, 0, record.rect.Width(), record.rect.Height()};
    if (record.update.IsEmpty()) record.update = WinRect{};
}

// Recomposes a top-level window's frame: the clip is cleared to 0, then the window's own pixels
// and then its children are drawn, and only the clip is presented. A size change forces the whole
// frame, because Resize keeps only the old top-left pixels and the dirty rectangle would miss the
// rest.
void RecomposeAndPresent(WindowHandle top, const WinRect* dirty) {
    WindowRecord* record = Live(top);
    if (!record || record->IsChild()) return;
    PixelBuffer& frame = record->frame;
    const int width = record->rect.Width();
    const int height = record->rect.Height();
    const bool resized = frame.width != width || frame.height != height;
    frame.Resize(width, height, 0);
    const WinRect whole{0, 0, width, height};
    const WinRect clip = (dirty && !resized) ? Intersect(*dirty, whole) : whole;
    if (clip.IsEmpty() || frame.IsEmpty()) return;
    for (int y = clip.top; y < clip.bottom; ++y)
        std::fill_n(&frame.pixels[static_cast<size_t>(y) * frame.width + clip.left], clip.Width(), 0u);
    CopyClientPixels(*record, frame, WinPoint{0, 0}, clip);
    ComposeChildren(*record, frame, WinPoint{0, 0}, clip);
    // The frame is updated even when there is no backend to present it.
    if (Backend()) Backend()->PresentSurface(top, frame.View(), clip);
}

}  // namespace platform::windowing

namespace platform {

using namespace windowing;

// Clipped to the client area, and a null rect means the whole client; areas accumulate as a
// bounding box. Nothing is drawn here: TakePaint turns the pending update into WM_PAINT.
bool InvalidateWindowRect(WindowHandle window, const WinRect* rect) {
    WindowRecord* record = Live(window);
    if (!record) return false;
    const WinRect client{0, 0, record->rect.Width(), record->rect.Height()};
    const WinRect area = rect ? Intersect(*rect, client) : Intersect(client, client);
    record->update = Union(record->update, area);
    return true;
}

bool GetWindowUpdateRect(WindowHandle window, WinRect& out) {
    WindowRecord* record = Live(window);
    out = record ? record->update : WinRect{};
    return !out.IsEmpty();
}

// Returns the pending update and empties it, which stops TakePaint from producing WM_PAINT for
// this window.
WinRect BeginWindowPaint(WindowHandle window) {
    WindowRecord* record = Live(window);
    if (!record) return {};
    const WinRect update = record->update;
    record->update = WinRect{};
    return update;
}

bool PresentWindowPixels(WindowHandle window, const PixelView& pixels, const WinRect& dirty) {
    WindowRecord* record = Live(window);
    if (!record || !pixels.pixels || pixels.width <= 0 || pixels.height <= 0) return false;
    // Only what changed is copied: a click repaints a button, not the window.
    if (dirty.IsEmpty()) record->client.Assign(pixels);
    else record->client.AssignPart(pixels, dirty);
    const WindowHandle top = TopLevelOf(window);
    WindowRecord* topRecord = Live(top);
    if (!topRecord) return false;
    const WinPoint origin = ScreenOrigin(*record);
    const WinPoint topOrigin = ScreenOrigin(*topRecord);
    // The dirty rectangle is in the window's client coordinates and is moved into the top-level
    // frame by the difference of screen origins: a child at (110,220) under a top-level at
    // (100,200) turns {0,0,5,5} into {10,20,15,25}.
    const WinRect changed = dirty.IsEmpty() ? WinRect{0, 0, record->rect.Width(), record->rect.Height()} : dirty;
    const WinRect area = Offset(changed, origin.x - topOrigin.x, origin.y - topOrigin.y);
    // A hidden child still keeps its new pixels for when it is shown; the top-level window itself
    // is always recomposed.
    if (IsWindowVisible(window) || window == top) RecomposeAndPresent(top, &area);
    return true;
}

bool UpdateLayeredPixels(WindowHandle window, WinPoint screenPosition, const PixelView& pixels, uint8_t alpha) {
    WindowRecord* record = Live(window);
    // Only top-level windows with WS_EX_LAYERED get here, and only when layered windows are
    // supported.
    if (!record || record->IsChild() || !(record->exStyle & WS_EX_LAYERED) || !SupportsLayeredWindows()) return false;
    if (!pixels.pixels || pixels.width <= 0 || pixels.height <= 0) return false;
    record->layered.Assign(pixels);
    record->layeredAlpha = alpha;
    // Position and size come from the call, not from the window's current rectangle, and placement
    // is notified only after a successful present.
    const WinRect next{screenPosition.x, screenPosition.y, screenPosition.x + pixels.width,
                       screenPosition.y + pixels.height};
    const bool moved = next.left != record->rect.left || next.top != record->rect.top;
    const bool resized = next.Width() != record->rect.Width() || next.Height() != record->rect.Height();
    record->rect = next;
    if (!Backend()->PresentLayered(window, screenPosition, record->layered.View(), alpha)) return false;
    if (moved || resized) NotifyPlacement(window, moved, resized, SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

}  // namespace platform
