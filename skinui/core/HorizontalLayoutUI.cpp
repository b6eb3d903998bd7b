#include "skinui/core/HorizontalLayoutUI.h"

namespace SkinUI {

void* CHorizontalLayoutUI::FindInterface(std::wstring_view name)
{
    if (name == L"HorizontalLayout") return this;
    return CContainerUI::FindInterface(name);
}

void CHorizontalLayoutUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    // Separators are not part of this framework.
    if (name == L"sepwidth" || name == L"sepimm") return;
    CContainerUI::SetAttribute(name, value);
}

void CHorizontalLayoutUI::SetPos(UIRect rc, bool invalidate)
{
    CControlUI::SetPos(rc, invalidate);
    if (m_items.empty()) return;
    const UIRect inner = InnerRect();
    const UISize available{inner.Width(), inner.Height()};
    auto wantedWidth = [](CControlUI* c) { return c->GetFixedWidth() < 1 ? c->GetMaxWidth() : c->GetFixedWidth(); };
    auto wantedHeight = [](CControlUI* c) { return c->GetFixedHeight() < 1 ? c->GetMaxHeight() : c->GetFixedHeight(); };

    // Pass 1: measure the fixed part and count the springs.
    int stretchable = 0, fixedTotal = 0, measured = 0;
    for (CControlUI* child : m_items) {
        if (!child->IsVisible() || child->IsFloat()) continue;
        const UIRect& pad = child->GetPadding();
        if (child->GetFixedWidth() == 0) {
            ++stretchable;
        } else {
            UISize sz = child->EstimateSize({std::min(wantedWidth(child), available.cx),
                                             std::min(wantedHeight(child), available.cy - pad.top - pad.bottom)});
            if (sz.cx == 0) {
                ++stretchable;
            } else {
                sz.cx = std::clamp(sz.cx, child->GetMinWidth(), child->GetMaxWidth());
                fixedTotal += sz.cx;
            }
        }
        fixedTotal += pad.left + pad.right;
        ++measured;
    }
    fixedTotal += (measured - 1) * m_childPadding;

    // Pass 2: the equal share of the free width.
    int expand = 0;
    if (stretchable > 0) expand = std::max(0, (available.cx - fixedTotal) / stretchable);

    // Pass 3: place the children from the left.
    int x = inner.left, remaining = available.cx, fixedRemaining = fixedTotal, placed = 0, stretched = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = m_items[static_cast<size_t>(i)];
        if (!child->IsVisible()) continue;
        if (child->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        ++placed;
        const UIRect& pad = child->GetPadding();
        remaining -= pad.left;
        fixedRemaining -= pad.left + pad.right;
        if (placed > 1) fixedRemaining -= m_childPadding;
        const int availHeight = std::min(wantedHeight(child), available.cy - pad.top - pad.bottom);
        UISize sz;
        if (child->GetFixedWidth() != 0)
            sz = child->EstimateSize({std::min(wantedWidth(child), remaining), availHeight});
        if (child->GetFixedWidth() == 0 || sz.cx == 0) {
            ++stretched;
            sz.cx = expand;
            if (stretched == stretchable) sz.cx = std::max(0, remaining - pad.right - fixedRemaining);
            sz.cx = std::clamp(sz.cx, child->GetMinWidth(), child->GetMaxWidth());
        } else {
            sz.cx = std::clamp(sz.cx, child->GetMinWidth(), child->GetMaxWidth());
            fixedRemaining -= sz.cx;
        }
        int cy = child->GetMaxHeight();
        if (cy == 0) cy = available.cy - pad.top - pad.bottom;
        cy = std::max(cy, 0);
        cy = std::min(cy, availHeight);
        cy = std::max(cy, child->GetMinHeight());

        int top;
        if (m_childVAlign == kAlignVCenter) top = (inner.top + inner.bottom) / 2 - cy / 2;
        else if (m_childVAlign == kAlignBottom) top = inner.bottom - cy - pad.bottom;
        else top = inner.top + pad.top;
        const int left = x + pad.left;
        child->SetPos({left, top, left + sz.cx, top + cy}, false);

        x += sz.cx + pad.left + pad.right + m_childPadding;
        remaining -= sz.cx + pad.right + m_childPadding;
    }
}

}  // namespace SkinUI
