#pragma once
// The offscreen bitmap a window's tree is painted into, and the part of it
// that waits to be painted. The bitmap follows the client size, and a
// change of the process-wide HSL setting repaints all of it. UI thread.
#include "skinui/render/Bitmap.h"
#include "skinui/render/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace SkinUI {

class CControlUI;

class COffscreenPainter {
public:
    void AddDirty(const UIRect& rect) { m_dirty.Union(rect); }
    void SetDirty(const UIRect& rect) { m_dirty = rect; }
    const UIRect& Dirty() const { return m_dirty; }
    // The dirty part, now no longer dirty.
    UIRect TakeDirty();
    // The next paint makes a new bitmap (the whole tree was laid out anew).
    void DropBitmap() { m_bitmap.reset(); }
    const CBitmap* Bitmap() const { return m_bitmap.get(); }

    // Paints `dirty` of the tree, then the post-paint controls, into the
    // bitmap of `size`; returns the part painted (empty when there is no
    // bitmap). Post-paint controls may remove themselves from the list.
    UIRect Paint(CControlUI& root, const std::vector<CControlUI*>& postPaint, UISize size, bool showDirty,
                 UIRect dirty);

private:
    std::unique_ptr<CBitmap> m_bitmap;
    UIRect m_dirty;
    uint64_t m_paintedHslGeneration = 0;
};

}  // namespace SkinUI
