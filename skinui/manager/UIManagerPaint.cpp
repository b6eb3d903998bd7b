// Layout before painting, painting into the offscreen bitmap, and, for a
// manager with a window, WM_PAINT and WM_SIZE.
#include "skinui/manager/UIManager.h"

#include "skinui/render/Canvas.h"
#include "skinui/render/HslAdjust.h"

namespace SkinUI {

void CUIManager::Invalidate(const UIRect& rect)
{
    if (rect.IsEmpty()) return;
    m_dirty.Union(rect);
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
        m_offscreen.reset();
        m_root->SetPos({0, 0, m_clientSize.cx, m_clientSize.cy}, true);
    } else {
        // Re-place only what asked for it; SetPos clears the flag, so this ends.
        for (int guard = 0; guard < 100000; ++guard) {
            CControlUI* control = m_root->FindControl(
                [](CControlUI* c, void*) { return c->IsUpdateNeeded() ? c : nullptr; }, nullptr,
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
    if (!m_offscreen || m_offscreen->Width() != m_clientSize.cx || m_offscreen->Height() != m_clientSize.cy) {
        m_offscreen = CBitmap::Create(m_clientSize.cx, m_clientSize.cy);
        if (!m_offscreen) return {};
        dirty = {0, 0, m_clientSize.cx, m_clientSize.cy};
    }
    // A changed colour adjustment repaints everything that may follow it.
    const uint64_t hslGeneration = GetProcessHsl().generation;
    if (hslGeneration != m_paintedHslGeneration) {
        m_paintedHslGeneration = hslGeneration;
        dirty = {0, 0, m_clientSize.cx, m_clientSize.cy};
    }
    if (!dirty.Intersect({0, 0, m_clientSize.cx, m_clientSize.cy})) return {};
    CRenderCanvas canvas(*m_offscreen);
    canvas.PushClip(dirty);
    canvas.ClearRect(dirty);
    m_root->DoPaint(canvas, dirty, nullptr);
    // By index and re-checked: a post-paint control may remove itself.
    for (size_t i = 0; i < m_postPaint.size(); ++i) m_postPaint[i]->DoPostPaint(canvas);
    if (m_showDirty) canvas.DrawBorder(dirty, {1, 1, 1, 1}, 0xFFFF0000, kPenSolid);
    canvas.PopClip();
    return dirty;
}

const CBitmap* CUIManager::Paint()
{
    if (!m_root || m_clientSize.cx <= 0 || m_clientSize.cy <= 0) return nullptr;
    LayoutIfRequested();
    if (!m_root) return nullptr;
    const UIRect dirty = m_dirty;
    m_dirty = {};
    PaintInto(dirty);
    return m_offscreen.get();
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
    UIRect dirty = m_dirty;
    m_dirty = {};
    dirty.Union({painted.left, painted.top, painted.right, painted.bottom});
    dirty = PaintInto(dirty);
    if (!m_offscreen) return;
    if (!dirty.IsEmpty()) {
        const platform::PixelView pixels{m_offscreen->Row(0), m_offscreen->Width(), m_offscreen->Height(),
                                         m_offscreen->Stride()};
        platform::PresentWindowPixels(m_window, pixels, {dirty.left, dirty.top, dirty.right, dirty.bottom});
    }
    // Painting asked for layout again: one more WM_PAINT will do it.
    if (m_layoutRequested) platform::InvalidateWindowRect(m_window, nullptr);
}

void CUIManager::OnSizeMessage(intptr_t lParam)
{
    SetClientSize({platform::LowWord(static_cast<uintptr_t>(lParam)), platform::HighWord(static_cast<uintptr_t>(lParam))});
    if (m_focus) SendEvent(m_focus, UIEVENT_WINDOWSIZE, m_lastMouse);
    if (m_root) m_root->NeedUpdate();
    m_layoutRequested = true;
    Invalidate({0, 0, m_clientSize.cx, m_clientSize.cy});
}

}  // namespace SkinUI
