#include "skinui/core/VerticalLayoutUI.h"

namespace SkinUI {

void* CVerticalLayoutUI::FindInterface(std::wstring_view name)
{
    if (name == L"VerticalLayout") return this;
    return CContainerUI::FindInterface(name);
}

void CVerticalLayoutUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    // Separators are not part of this framework.
    if (name == L"sepheight" || name == L"sepimm") return;
    CContainerUI::SetAttribute(name, value);
}

void CVerticalLayoutUI::SetPos(UIRect rc, bool invalidate)
{
    CControlUI::SetPos(rc, invalidate);
    if (m_items.empty()) return;
    const UIRect inner = InnerRect();
    const UISize available{inner.Width(), inner.Height()};
    auto wantedWidth = [](CControlUI* c) { return c->GetFixedWidth() < 1 ? c->GetMaxWidth() : c->GetFixedWidth(); };
    auto wantedHeight = [](CControlUI* c) { return c->GetFixedHeight() < 1 ? c->GetMaxHeight() : c->GetFixedHeight(); };

    // Pass 1: measure the fixed part and count the stretchable children.
    int stretchable = 0, fixedTotal = 0, measured = 0, neededWidth = 0;
    for (CControlUI* child : m_items) {
        if (!child->IsVisible() || child->IsFloat()) continue;
        const UIRect& pad = child->GetPadding();
        UISize sz = child->EstimateSize({std::min(wantedWidth(child), available.cx - pad.left - pad.right),
                                         std::min(wantedHeight(child), available.cy)});
        if (sz.cy == 0) {
            ++stretchable;
        } else {
            sz.cy = std::clamp(sz.cy, child->GetMinHeight(), child->GetMaxHeight());
            fixedTotal += sz.cy;
        }
        fixedTotal += pad.top + pad.bottom;
        ++measured;
        neededWidth = std::max(neededWidth, std::clamp(std::max(sz.cx, 0), child->GetMinWidth(), child->GetMaxWidth()) +
                                                pad.left + pad.right);
    }
    fixedTotal += (measured - 1) * m_childPadding;

    // Pass 2: the equal share of the free height.
    int expand = 0;
    if (stretchable > 0) expand = std::max(0, (available.cy - fixedTotal) / stretchable);

    // Pass 3: place the children from the top.
    int y = inner.top, remaining = available.cy, fixedRemaining = fixedTotal, placed = 0, stretched = 0;
    int neededHeight = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = m_items[static_cast<size_t>(i)];
        if (!child->IsVisible()) continue;
        if (child->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        ++placed;
        const UIRect& pad = child->GetPadding();
        remaining -= pad.top;
        const int availWidth = std::min(wantedWidth(child), available.cx - pad.left - pad.right);
        fixedRemaining -= pad.top + pad.bottom;
        if (placed > 1) fixedRemaining -= m_childPadding;
        UISize sz = child->EstimateSize({availWidth, std::min(wantedHeight(child), remaining)});
        if (sz.cy != 0) {
            sz.cy = std::clamp(sz.cy, child->GetMinHeight(), child->GetMaxHeight());
            fixedRemaining -= sz.cy;
        } else {
            ++stretched;
            sz.cy = expand;
            if (stretched == stretchable) sz.cy = std::max(0, remaining - pad.bottom - fixedRemaining);
            sz.cy = std::clamp(sz.cy, child->GetMinHeight(), child->GetMaxHeight());
        }
        int cx = child->GetMaxWidth();
        if (cx == 0) cx = available.cx - pad.left - pad.right;
        cx = std::max(cx, 0);
        cx = std::min(cx, availWidth);
        cx = std::max(cx, child->GetMinWidth());

        int left;
        if (m_childAlign == kAlignCenter) left = (inner.left + inner.right) / 2 - cx / 2;
        else if (m_childAlign == kAlignRight) left = inner.right - cx - pad.right;
        else left = inner.left + pad.left;
        const int top = y + pad.top;
        child->SetPos({left, top, left + cx, top + sz.cy}, false);

        y += sz.cy + pad.top + pad.bottom + m_childPadding;
        neededHeight += sz.cy + pad.top + pad.bottom;
        remaining -= sz.cy + pad.bottom + m_childPadding;
    }
    neededHeight += (measured - 1) * m_childPadding;
    m_neededHeight = neededHeight;
    (void)neededWidth;  // scroll ranges would use it
}

}  // namespace SkinUI
