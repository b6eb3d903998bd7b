// Layout before painting, painting into the offscreen bitmap, and, for a
// manager with a window, WM_PAINT and WM_SIZE.
#include "skinui/manager/UIManager.h"

namespace SkinUI {

void CUIManager::Invalidate(const UIRect& rect)
{
    if (rect.IsEmpty()) return;
    m_painter.AddDirty(rect);
    if (m_window) {
        const platform::WinRect r{rect.left, rect.top, rect.right, rect.bottom};
        platform::InvalidateWindowRect(m_window, &r);
    }
}

void CUIManager::NeedUpdate()
{
    m_layoutRequested = true;
    // Layout runs in WM_PAINT, so one has to come even when the control
    // that asked has nothing on screen yet.
    if (m_window) platform::InvalidateWindowRect(m_window, nullptr);
}

void CUIManager::LayoutIfRequested()
{
    m_tabOrderStale = false;  // Tab reads its order from the tree each time
    if (!m_layoutRequested) return;
    m_layoutRequested = false;
    if (m_root->IsUpdateNeeded()) {
        m_painter.DropBitmap();
        m_root->SetPos({0, 0, m_clientSize.cx, m_clientSize.cy}, true);
    } else {
        // Re-place only what asked for it; SetPos clears the flag, so this ends.
        for (int guard = 0; guard < 100000; ++guard) {
            CControlUI* control =
                m_root->FindControl([](CControlUI* c, void*) { return c->IsUpdateNeeded() ? c : nullptr; }, nullptr,
                                    UIFIND_VISIBLE | UIFIND_ME_FIRST);
            if (!control) break;
            control->SetPos(control->IsFloat() ? control->GetPosInParent() : control->GetPos(), true);
        }
    }
    if (m_firstLayout) {
        m_firstLayout = false;
        SendNotification(m_root.get(), L"windowinit");
    }
}

UIRect CUIManager::PaintInto(UIRect dirty)
{
    return m_painter.Paint(*m_root, m_postPaint, m_clientSize, m_attributes.showDirty, dirty);
}

const CBitmap* CUIManager::Paint()
{
    if (!m_root || m_clientSize.cx <= 0 || m_clientSize.cy <= 0) return nullptr;
    LayoutIfRequested();
    if (!m_root) return nullptr;
    PaintInto(m_painter.TakeDirty());
    return m_painter.Bitmap();
}

void CUIManager::OnPaintMessage()
{
    platform::WinRect update;
    if (!platform::GetWindowUpdateRect(m_window, update)) return;
    const platform::WinRect client = platform::GetClientRectangle(m_window);
    SetClientSize({client.Width(), client.Height()});
    if (!m_root || m_clientSize.cx <= 0 || m_clientSize.cy <= 0) {
        (void)platform::BeginWindowPaint(m_window);
        return;
    }
    const platform::WindowHandle window = m_window;
    LayoutIfRequested();
    // "windowinit" handlers may close the window or replace the tree.
    if (m_window != window || !m_root) return;
    // Collected after layout: what layout invalidated is painted now.
    const platform::WinRect painted = platform::BeginWindowPaint(m_window);
    UIRect dirty = m_painter.TakeDirty();
    dirty.Union({painted.left, painted.top, painted.right, painted.bottom});
    dirty = PaintInto(dirty);
    const CBitmap* bitmap = m_painter.Bitmap();
    if (!bitmap) return;
    if (!dirty.IsEmpty()) {
        const platform::PixelView pixels{bitmap->Row(0), bitmap->Width(), bitmap->Height(), bitmap->Stride()};
        platform::PresentWindowPixels(m_window, pixels, {dirty.left, dirty.top, dirty.right, dirty.bottom});
    }
    // Painting asked for layout again: one more WM_PAINT will do it.
    if (m_layoutRequested) platform::InvalidateWindowRect(m_window, nullptr);
}

void CUIManager::OnSizeMessage(intptr_t lParam)
{
    SetClientSize(
        {platform::LowWord(static_cast<uintptr_t>(lParam)), platform::HighWord(static_cast<uintptr_t>(lParam))});
    if (m_input.focus) SendEvent(m_input.focus, UIEVENT_WINDOWSIZE, m_input.lastMouse);
    if (m_root) m_root->NeedUpdate();
    m_layoutRequested = true;
    Invalidate({0, 0, m_clientSize.cx, m_clientSize.cy});
}

}  // namespace SkinUI
