/*
 * Keeps a window's painted bitmap up to date. Dirty rects collect in m_dirty. Paint rebuilds the
 * bitmap when the size changes, and widens the area to the whole bitmap when the bitmap is new or
 * the HSL generation has changed. It then clips, clears and paints the root and the post-paint
 * controls into the bitmap.
 */
#include "skinui/manager/OffscreenPainter.h"

#include "skinui/core/ControlUI.h"
#include "skinui/render/Canvas.h"
#include "skinui/render/HslAdjust.h"

namespace SkinUI {

UIRect COffscreenPainter::TakeDirty()
{
    const UIRect dirty = m_dirty;
    m_dirty = {};
    return dirty;
}

UIRect COffscreenPainter::Paint(CControlUI& root, const std::vector<CControlUI*>& postPaint, UISize size,
                                bool showDirty, UIRect dirty)
{
    const UIRect all{0, 0, size.cx, size.cy};
    if (!m_bitmap || m_bitmap->Width() != size.cx || m_bitmap->Height() != size.cy) {
        m_bitmap = CBitmap::Create(size.cx, size.cy);
        // If the bitmap cannot be created, nothing is painted and an empty rect is returned.
        if (!m_bitmap) return {};
        dirty = all;
    }
    // A changed colour adjustment repaints everything that may follow it.
    const uint64_t hslGeneration = GetProcessHsl().generation;
    if (hslGeneration != m_paintedHslGeneration) {
        m_paintedHslGeneration = hslGeneration;
        dirty = all;
    }
    // The dirty rect is clipped to the bitmap, so {50,50,900,900} on an 800x600 bitmap becomes
    // {50,50,800,600}. A rect wholly outside the bitmap returns empty without painting.
    if (!dirty.Intersect(all)) return {};
    CRenderCanvas canvas(*m_bitmap);
    canvas.PushClip(dirty);
    canvas.ClearRect(dirty);
    root.DoPaint(canvas, dirty, nullptr);
    // By index and re-checked: a post-paint control may remove itself.
    for (size_t i = 0; i < postPaint.size(); ++i) postPaint[i]->DoPostPaint(canvas);
    // The debug outline is drawn while the clip is still pushed, so it marks the painted area
    // exactly.
    if (showDirty) canvas.DrawBorder(dirty, {1, 1, 1, 1}, 0xFFFF0000, kPenSolid);
    canvas.PopClip();
    return dirty;
}

}  // namespace SkinUI
