/*
 * Implements the shadow popup and its tie to the parent window. Create makes the layered popup,
 * records it in a process-wide table keyed by the parent's handle and replaces the parent's
 * procedure with ParentProc. ParentProc looks the shadow up in that table, lets the parent's
 * previous procedure handle each message first, and then hands it to AfterParentMessage.
 * AfterParentMessage moves, shows, hides or rebuilds the shadow according to the status bits
 * kEnabled, kVisible and kParentVisible. Rebuild paints either a computed shadow that follows the
 * parent's region outline or a nine-patch image, and places the pixels at the point ShadowOrigin
 * returns.
 */
#include "skinui/window/WindowShadow.h"

#include "skinui/markup/SkinSource.h"
#include "skinui/render/Bitmap.h"
#include "skinui/render/Canvas.h"
#include "skinui/render/ImageDecoder.h"

#include <algorithm>
#include <map>

namespace SkinUI {
namespace {

// Registered by Initialize and used by every Create.
constexpr std::wstring_view kShadowClass = L"SkinShadowWnd";

// Set only once the class is registered, or already exists; Create refuses to run while it is
// false.
bool g_initialized = false;

// Parent window -> its shadow (UI thread).
std::map<platform::WindowHandle, CWindowShadow*>& ShadowTable()
{
    // A function-local static, built on first use; Create refuses a parent that already has an
    // entry, so each window has at most one shadow.
    static std::map<platform::WindowHandle, CWindowShadow*> table;
    return table;
}

// Both ends count: InRange(20, -20, 20) is true, InRange(21, -20, 20) is false.
bool InRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

bool CWindowShadow::Initialize(void*)
{
    // A second call returns false although the class is ready; IsInitialized is the way to ask
    // whether shadows can be made.
    if (g_initialized || !platform::SupportsLayeredWindows()) return false;
    platform::WindowClassInfo info;
    info.name = kShadowClass;
    info.proc = &CWindowShadow::ShadowProc;
    info.cursor = platform::CursorShape::Arrow;
    // A class that already exists counts as registered, so a class left by an earlier registration
    // still lets shadows be created.
    if (!platform::RegisterWindowClass(info) && platform::LastWindowError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    g_initialized = true;
    return true;
}

bool CWindowShadow::IsInitialized() { return g_initialized; }

CWindowShadow* CWindowShadow::FromParent(platform::WindowHandle parent)
{
    auto it = ShadowTable().find(parent);
    return it == ShadowTable().end() ? nullptr : it->second;
}

CWindowShadow::CWindowShadow() = default;

CWindowShadow::~CWindowShadow() { Detach(); }

void CWindowShadow::Detach()
{
    if (m_parent) {
        ShadowTable().erase(m_parent);
        // Only our own procedure is taken back out; a later subclass keeps ours
        // as its previous procedure, and ParentProc forwards unknown windows.
        if (platform::IsWindowAlive(m_parent) && platform::GetWindowProcedure(m_parent) == &CWindowShadow::ParentProc)
            platform::SetWindowProcedure(m_parent, m_parentProc);
    }
    // The popup is owned by the parent, but here it is destroyed on its own; the fields are then
    // cleared so that IsShown and the getters report no shadow.
    if (m_window) platform::DestroyNativeWindow(m_window);
    m_parent = nullptr;
    m_window = nullptr;
    m_status = 0;
    m_below = false;
}

bool CWindowShadow::Create(platform::WindowHandle parent)
{
    // Nothing is created or recorded when any check fails, so a failed Create leaves the object
    // unattached.
    if (!g_initialized || !parent || m_parent || FromParent(parent) || !platform::IsWindowAlive(parent)) return false;
    // Layered for per-pixel alpha, transparent so clicks reach what is
    // below, a tool window so it has no taskbar entry, and owned by the
    // parent so it is minimised and destroyed with it.
    platform::WindowHandle window =
        platform::CreateNativeWindow(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                     kShadowClass, L"", WS_POPUP, 0, 0, 1, 1, parent, nullptr);
    if (!window) return false;
    // Both handles are stored only after the popup exists, so m_parent is never set without
    // m_window.
    m_parent = parent;
    m_window = window;
    // Under its window, although the window owns it; a display that cannot
    // keep it there gets a shadow with the window's part cut out instead.
    m_below = platform::PlaceWindowBelow(window, parent);
    // The table entry is made before the procedure is swapped, so the first message that reaches
    // ParentProc already finds this object.
    ShadowTable()[parent] = this;
    m_status = kEnabled;
    if (platform::IsWindowVisible(parent)) {
        m_status |= kParentVisible;
        // Only a visible parent in its normal state gets a visible shadow; a minimised or
        // maximised one keeps kVisible clear until WM_SIZE or WM_SHOWWINDOW turns it on.
        if (!platform::IsWindowMinimized(parent) && !platform::IsWindowMaximized(parent)) {
            m_status |= kVisible;
            Rebuild();
            Show(true);
        }
    }
    // The previous procedure is kept for ParentProc to forward to and for Detach to put back.
    m_parentProc = platform::SetWindowProcedure(parent, &CWindowShadow::ParentProc);
    return true;
}

// ---- settings ---------------------------------------------------------------

bool CWindowShadow::SetSize(int size)
{
    // A negative size is allowed and pulls the shadow's edge inside the window's rectangle, as
    // ShadowOrigin shows.
    if (!InRange(size, -kMaxSize, kMaxSize)) return false;
    m_settings.size = size;
    if (m_status & kVisible) Rebuild();
    return true;
}

bool CWindowShadow::SetSharpness(int sharpness)
{
    if (!InRange(sharpness, 0, kMaxSharpness)) return false;
    m_settings.sharpness = sharpness;
    if (m_status & kVisible) Rebuild();
    return true;
}

bool CWindowShadow::SetDarkness(int darkness)
{
    if (!InRange(darkness, 0, 255)) return false;
    m_settings.darkness = darkness;
    if (m_status & kVisible) Rebuild();
    return true;
}

bool CWindowShadow::SetPosition(int x, int y)
{
    if (!InRange(x, -kMaxOffset, kMaxOffset) || !InRange(y, -kMaxOffset, kMaxOffset)) return false;
    m_settings.offsetX = x;
    m_settings.offsetY = y;
    if (m_status & kVisible) Rebuild();
    return true;
}

bool CWindowShadow::SetColor(uint32_t color)
{
    // The top byte is dropped: 0xFF112233 is stored as 0x112233.
    m_settings.color = color & 0xFFFFFF;
    if (m_status & kVisible) Rebuild();
    return true;
}

bool CWindowShadow::SetImage(std::wstring_view image, const UIRect& corner, const UIRect& holeOffset)
{
    std::vector<uint8_t> bytes;
    std::wstring error;
    // On any read or decode failure, the previous image and insets stay as they were.
    if (!SkinSource::ReadFile(image, bytes, error)) return false;
    auto decoded = DecodeImage(bytes, 0);
    if (!decoded || !decoded->bitmap) return false;
    // With an image set, both Rebuild and ShadowOrigin use the image path instead of the computed
    // shadow.
    m_image = std::move(decoded);
    m_imageCorner = corner;
    m_imageHoleOffset = holeOffset;
    if (m_status & kVisible) Rebuild();
    return true;
}

// ---- window procedures ------------------------------------------------------

intptr_t CWindowShadow::ShadowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Clicks never activate the shadow, so activation stays with the parent.
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return platform::DefaultWindowProc(window, message, wParam, lParam);
}

intptr_t CWindowShadow::ParentProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The procedure is static; the object is found by the parent's handle.
    CWindowShadow* self = FromParent(window);
    if (!self) return platform::DefaultWindowProc(window, message, wParam, lParam);
    // Copied first, because the calls below may destroy the object.
    const platform::WindowProc previous = self->m_parentProc;
    // After this branch the message still goes to the parent's procedure; AfterParentMessage then
    // returns at once, because m_window is null.
    if (message == WM_DESTROY) {
        // Usually gone already (owned windows go first); this covers the rest.
        if (self->m_window) platform::DestroyNativeWindow(self->m_window);
        self->m_window = nullptr;
        self->m_status = 0;
    } else if (message == WM_NCDESTROY) {
        // The parent's own procedure may delete the frame, and this object with it.
        ShadowTable().erase(window);
        self->m_parent = nullptr;
        self->m_window = nullptr;
        self->m_status = 0;
        // Returns without AfterParentMessage, because the object may no longer exist after this
        // call.
        return platform::CallWindowProcedure(previous, window, message, wParam, lParam);
    }
    // The parent first: its size handler sets the rounded region the shadow
    // follows, and its handlers may destroy it (the table then says so).
    const intptr_t result = platform::CallWindowProcedure(previous, window, message, wParam, lParam);
    // Looked up again instead of reusing self: a missing entry means the shadow was detached while
    // the parent handled the message.
    if (CWindowShadow* still = FromParent(window)) still->AfterParentMessage(message, wParam, lParam);
    return result;
}

void CWindowShadow::AfterParentMessage(uint32_t message, uintptr_t wParam, intptr_t)
{
    // A shadow that is disabled or whose popup is gone ignores the parent's messages.
    if (!(m_status & kEnabled) || !m_window) return;
    switch (message) {
    case WM_MOVE:
        if (m_status & kVisible) {
            // Only the position changes; the pixels from the last Rebuild stay valid for a move.
            const platform::WinPoint at = ShadowOrigin(platform::GetWindowRectangle(m_parent));
            platform::SetWindowPosition(m_window, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    case WM_SIZE:
        // kVisible is cleared, so a later restore reaches the branch below and shows the shadow
        // again.
        if (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXIMIZED) {
            m_status &= ~kVisible;
            Show(false);
        } else if (m_status & kParentVisible) {
            // Example: with a parent last rebuilt at 400x300, growing it to 420x300 defers the
            // rebuild to the next WM_PAINT, while shrinking it to 380x300 rebuilds at once.
            // Rebuild records the size that this check compares against.
            const platform::WinRect rect = platform::GetWindowRectangle(m_parent);
            // A grown window has not painted its new part yet: wait for it.
            if (rect.Width() > m_lastParentSize.cx || rect.Height() > m_lastParentSize.cy) m_rebuildPending = true;
            else Rebuild();
            if (!(m_status & kVisible)) {
                m_status |= kVisible;
                Show(true);
            }
        }
        break;
    case WM_PAINT:
        // The deferred rebuild from WM_SIZE or WM_SHOWWINDOW happens after the parent has painted.
        if (m_rebuildPending && (m_status & kVisible)) {
            m_rebuildPending = false;
            Rebuild();
        }
        break;
    case WM_ACTIVATE:
    case WM_EXITSIZEMOVE:
        // Rebuilt when activation changes and when a move or resize loop ends.
        if (m_status & kVisible) Rebuild();
        break;
    case WM_SHOWWINDOW:
        if (wParam) {
            m_status |= kParentVisible;
            if (!(m_status & kVisible) && !platform::IsWindowMinimized(m_parent) &&
                !platform::IsWindowMaximized(m_parent)) {
                m_status |= kVisible;
                // The popup is shown at once, but its pixels are only redrawn on the parent's next
                // WM_PAINT.
                m_rebuildPending = true;
                Show(true);
            }
        } else {
            // Hiding clears both bits, so a later show has to pass the minimised and maximised
            // checks again.
            m_status &= ~(kVisible | kParentVisible);
            Show(false);
        }
        break;
    default: break;
    }
}

// ---- building ---------------------------------------------------------------

void CWindowShadow::Show(bool show)
{
    // SW_SHOWNA shows the popup without activating it.
    if (m_window) platform::ShowNativeWindow(m_window, show ? SW_SHOWNA : SW_HIDE);
}

platform::WinPoint CWindowShadow::ShadowOrigin(const platform::WinRect& parentRect) const
{
    if (m_image) {
        // Example: with corner.left 12 and holeOffset.left 2, the shadow starts 10 pixels left of
        // the parent, moved further by offsetX.
        return {parentRect.left - (m_imageCorner.left - m_imageHoleOffset.left) + m_settings.offsetX,
                parentRect.top - (m_imageCorner.top - m_imageHoleOffset.top) + m_settings.offsetY};
    }
    // Example: with size 5 and offsetX 2, the shadow starts 3 pixels left of the parent.
    return {parentRect.left - m_settings.size + m_settings.offsetX,
            parentRect.top - m_settings.size + m_settings.offsetY};
}

void CWindowShadow::Rebuild()
{
    if (!m_window || !m_parent) return;
    const platform::WinRect rect = platform::GetWindowRectangle(m_parent);
    // Recorded for the grow check in WM_SIZE.
    m_lastParentSize = {rect.Width(), rect.Height()};
    if (m_image) {
        RebuildFromImage(rect);
        return;
    }
    const platform::WindowRegion region = platform::GetWindowRegion(m_parent);
    // A parent with a window region (the rounded corners) is traced by its spans; without one, the
    // full rectangle is used.
    const OutlineSpans spans = region.isSet ? platform::RoundRegionSpans(region, rect.Width(), rect.Height())
                                            : RectangleSpans(rect.Width(), rect.Height());
    ShadowPixels shadow = BuildShadowPixels(m_settings, rect.Width(), rect.Height(), spans);
    // When the popup could not be placed below the parent, the part under the window is cleared so
    // the window's own pixels are not darkened.
    if (!m_below) ClearUnderWindow(shadow, rect.Width(), rect.Height(), spans);
    if (shadow.IsEmpty()) {
        // Nothing reaches past the window: one transparent pixel.
        shadow.width = shadow.height = 1;
        shadow.pixels.assign(1, 0);
    }
    const platform::WinPoint at = ShadowOrigin(rect);
    // The stride is width * 4: four bytes per pixel.
    platform::UpdateLayeredPixels(m_window, at, {shadow.pixels.data(), shadow.width, shadow.height, shadow.width * 4});
}

void CWindowShadow::RebuildFromImage(const platform::WinRect& parentRect)
{
    // Example: corner 12 on every side with holeOffset 2 gives grow 10 per side, so a 400x300
    // parent gets a 420x320 shadow.
    const UIRect grow{m_imageCorner.left - m_imageHoleOffset.left, m_imageCorner.top - m_imageHoleOffset.top,
                      m_imageCorner.right - m_imageHoleOffset.right, m_imageCorner.bottom - m_imageHoleOffset.bottom};
    const int width = parentRect.Width() + grow.left + grow.right;
    const int height = parentRect.Height() + grow.top + grow.bottom;
    // The bitmap is at least 1x1, even when negative growth leaves no area; drawing is then
    // skipped and the bitmap stays blank.
    auto bitmap = CBitmap::Create(std::max(width, 1), std::max(height, 1));
    if (!bitmap) return;
    if (width > 0 && height > 0) {
        CRenderCanvas canvas(*bitmap);
        ImageDrawParams params;
        params.dest = {0, 0, width, height};
        params.corners = m_imageCorner;
        params.hole = true;  // the window covers the middle
        canvas.DrawImage(*m_image, params, params.dest);
    }
    // Uploads the bitmap whether or not anything was drawn into it.
    platform::UpdateLayeredPixels(m_window, ShadowOrigin(parentRect),
                                  {bitmap->Row(0), bitmap->Width(), bitmap->Height(), bitmap->Stride()});
}

}  // namespace SkinUI
