/*
 * Owns an ordered list of children and does the generic container work: adding and removing them,
 * placement, hit-testing and painting. An added child is attached to this container and its
 * manager and given the container's visibility. A removed child is either deleted or detached and
 * handed back. SetPos lays every in-flow child over the inner rectangle's top-left corner.
 * PlaceInLine is the linear placement shared by both axes, and floating children are positioned by
 * SetFloatPos from ratios of the item size. FindControl and DoPaint walk the children, limiting
 * in-flow children to the inner rectangle and floating ones to the item rectangle.
 */
#include "skinui/core/ContainerUI.h"

#include "skinui/core/AttributeValues.h"

namespace SkinUI {

CContainerUI::~CContainerUI()
{
    for (CControlUI* item : m_items) delete item;
    m_items.clear();
}

void* CContainerUI::FindInterface(std::wstring_view name)
{
    if (name == L"IContainer") return static_cast<IContainerUI*>(this);
    if (name == L"Container") return this;
    return CControlUI::FindInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const
{
    // An index outside 0..count-1 gives nullptr.
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_items[static_cast<size_t>(index)];
}

int CContainerUI::GetItemIndex(CControlUI* control) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == control) return static_cast<int>(i);
    return -1;
}

bool CContainerUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CContainerUI::AddAt(CControlUI* control, int index)
{
    // An index equal to the count appends. A null control or an out-of-range index is refused, and
    // the container does not take ownership.
    if (!control || index < 0 || index > GetCount()) return false;
    m_items.insert(m_items.begin() + index, control);
    // Before the container has a manager, the child only learns its parent; it receives the
    // manager later, when this container's SetManager passes it down.
    if (m_manager) control->SetManager(m_manager, this, true);
    else control->SetManager(nullptr, this, false);
    control->SetInternVisible(IsVisible());
    if (IsVisible()) NeedUpdate();
    return true;
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy)
{
    const int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index, doNotDestroy);
}

bool CContainerUI::RemoveAt(int index, bool doNotDestroy)
{
    CControlUI* control = GetItemAt(index);
    if (!control) return false;
    m_items.erase(m_items.begin() + index);
    if (doNotDestroy) {
        // With doNotDestroy the control leaves the manager and its parent and goes back to the
        // caller, who then owns it.
        if (m_manager) m_manager->ReapObjects(control);
        control->SetManager(nullptr, nullptr, false);
    } else {
        delete control;
    }
    NeedUpdate();
    return true;
}

void CContainerUI::RemoveAll()
{
    std::vector<CControlUI*> items;
    // Swapping first leaves m_items empty while the children are being deleted.
    items.swap(m_items);
    for (CControlUI* item : items) delete item;
    NeedUpdate();
}

void CContainerUI::SetInset(const UIRect& inset)
{
    m_rcInset = inset;
    NeedUpdate();
}

void CContainerUI::SetChildPadding(int padding)
{
    m_childPadding = padding;
    NeedUpdate();
}

void CContainerUI::SetVisible(bool visible)
{
    if (m_visible == visible) return;
    CControlUI::SetVisible(visible);
    // Children follow the container's effective visibility, so hiding the container hides them too
    // without changing their own flags.
    for (CControlUI* item : m_items) item->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool visible)
{
    CControlUI::SetInternVisible(visible);
    for (CControlUI* item : m_items) item->SetInternVisible(IsVisible());
}

void CContainerUI::SetManager(IUIManager* manager, CControlUI* parent, bool init)
{
    // Children are attached before the container itself.
    for (CControlUI* item : m_items) item->SetManager(manager, this, init);
    CControlUI::SetManager(manager, parent, init);
}

UIRect CContainerUI::InnerRect() const
{
    UIRect rc = m_rcItem;
    rc.Deflate(m_rcInset);
    return rc;
}

template <class PlaceInFlow>
void CContainerUI::PlaceChildren(PlaceInFlow&& placeInFlow)
{
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = m_items[static_cast<size_t>(i)];
        if (!child->IsVisible()) continue;
        if (child->IsFloat()) SetFloatPos(i);
        else placeInFlow(child);
    }
}

void CContainerUI::SetPos(UIRect rc, bool invalidate)
{
    CControlUI::SetPos(rc, invalidate);
    if (m_items.empty()) return;
    const UIRect inner = InnerRect();
    PlaceChildren([&](CControlUI* child) {
        // The inner size is clamped to each child's limits and anchored top-left, e.g. an inner
        // area of 300x200 and a maximum width of 100 give a 100x200 child.
        const int w = std::clamp(inner.Width(), child->GetMinWidth(), child->GetMaxWidth());
        const int h = std::clamp(inner.Height(), child->GetMinHeight(), child->GetMaxHeight());
        child->SetPos({inner.left, inner.top, inner.left + w, inner.top + h}, false);
    });
}

int CContainerUI::PlaceInLine(LineAxis axis)
{
    // "Main" runs along the line, "cross" across it; every size and padding
    // below is read through these accessors so both axes share one algorithm.
    const bool horizontal = axis == LineAxis::Horizontal;
    const UIRect inner = InnerRect();
    const int mainStart = horizontal ? inner.left : inner.top;
    const int availMain = horizontal ? inner.Width() : inner.Height();
    const int crossStart = horizontal ? inner.top : inner.left;
    const int crossEnd = horizontal ? inner.bottom : inner.right;
    const int availCross = crossEnd - crossStart;

    auto fixedMain = [&](CControlUI* c) { return horizontal ? c->GetFixedWidth() : c->GetFixedHeight(); };
    auto minMain = [&](CControlUI* c) { return horizontal ? c->GetMinWidth() : c->GetMinHeight(); };
    auto maxMain = [&](CControlUI* c) { return horizontal ? c->GetMaxWidth() : c->GetMaxHeight(); };
    auto fixedCross = [&](CControlUI* c) { return horizontal ? c->GetFixedHeight() : c->GetFixedWidth(); };
    auto minCross = [&](CControlUI* c) { return horizontal ? c->GetMinHeight() : c->GetMinWidth(); };
    auto maxCross = [&](CControlUI* c) { return horizontal ? c->GetMaxHeight() : c->GetMaxWidth(); };
    // A fixed size below 1 counts as unset, and the maximum is then the wanted size.
    auto wantedMain = [&](CControlUI* c) { return fixedMain(c) < 1 ? maxMain(c) : fixedMain(c); };
    auto wantedCross = [&](CControlUI* c) { return fixedCross(c) < 1 ? maxCross(c) : fixedCross(c); };
    auto padBefore = [&](const UIRect& pad) { return horizontal ? pad.left : pad.top; };
    auto padAfter = [&](const UIRect& pad) { return horizontal ? pad.right : pad.bottom; };
    auto crossPadBefore = [&](const UIRect& pad) { return horizontal ? pad.top : pad.left; };
    auto crossPadAfter = [&](const UIRect& pad) { return horizontal ? pad.bottom : pad.right; };
    // The child's estimate along the line, asked with the room it has.
    auto estimateMain = [&](CControlUI* c, int mainRoom, int crossRoom) {
        const UISize sz = c->EstimateSize(horizontal ? UISize{mainRoom, crossRoom} : UISize{crossRoom, mainRoom});
        return horizontal ? sz.cx : sz.cy;
    };
    // A horizontal line takes a child without a fixed width as a spring
    // without asking it; a vertical line asks every child and stretches those
    // whose estimate has no height.
    auto isMeasured = [&](CControlUI* c) { return !horizontal || fixedMain(c) != 0; };

    // Pass 1: measure the fixed part and count the stretchable children.
    int stretchable = 0, fixedTotal = 0, measured = 0;
    for (CControlUI* child : m_items) {
        if (!child->IsVisible() || child->IsFloat()) continue;
        const UIRect& pad = child->GetPadding();
        int size = 0;
        if (isMeasured(child))
            size = estimateMain(child, std::min(wantedMain(child), availMain),
                                std::min(wantedCross(child), availCross - crossPadBefore(pad) - crossPadAfter(pad)));
        // An estimate of 0 makes the child a spring that shares the free length.
        if (size == 0) ++stretchable;
        else fixedTotal += std::clamp(size, minMain(child), maxMain(child));
        // Paddings count as fixed length even for springs.
        fixedTotal += padBefore(pad) + padAfter(pad);
        ++measured;
    }
    fixedTotal += (measured - 1) * m_childPadding;

    // Pass 2: the equal share of the free length.
    int expand = 0;
    // E.g. 300 available, 100 fixed and two springs give expand = 100 each. The division rounds
    // down and can never go negative.
    if (stretchable > 0) expand = std::max(0, (availMain - fixedTotal) / stretchable);

    // Pass 3: place the children from the start of the line.
    int pos = mainStart, remaining = availMain, fixedRemaining = fixedTotal, placed = 0, stretched = 0;
    int needed = 0;
    PlaceChildren([&](CControlUI* child) {
        ++placed;
        const UIRect& pad = child->GetPadding();
        remaining -= padBefore(pad);
        fixedRemaining -= padBefore(pad) + padAfter(pad);
        if (placed > 1) fixedRemaining -= m_childPadding;
        const int crossRoom = availCross - crossPadBefore(pad) - crossPadAfter(pad);
        const int availCrossChild = std::min(wantedCross(child), crossRoom);
        int size = 0;
        // Here the child is offered the remaining length, not the whole line, so its estimate may
        // differ from pass 1.
        if (isMeasured(child)) size = estimateMain(child, std::min(wantedMain(child), remaining), availCrossChild);
        if (size == 0) {
            ++stretched;
            size = expand;
            // The last spring takes whatever the fixed part still to come leaves over, absorbing
            // the rounding: with 301 available, two springs first and then a fixed child of 100,
            // the springs get 100 and 101.
            if (stretched == stretchable) size = std::max(0, remaining - padAfter(pad) - fixedRemaining);
            size = std::clamp(size, minMain(child), maxMain(child));
        } else {
            size = std::clamp(size, minMain(child), maxMain(child));
            fixedRemaining -= size;
        }
        // Cross size: the child's maximum, or all the room when that is 0, then capped by the
        // wanted size and the room, then raised to the child's minimum.
        int cross = maxCross(child);
        if (cross == 0) cross = crossRoom;
        cross = std::max(cross, 0);
        cross = std::min(cross, availCrossChild);
        cross = std::max(cross, minCross(child));

        const unsigned align = horizontal ? m_childVAlign : m_childAlign;
        int crossPos;
        // Centring uses the whole cross span and ignores the child's cross padding; the end and
        // start alignments do respect it.
        if (align == (horizontal ? kAlignVCenter : kAlignCenter)) crossPos = (crossStart + crossEnd) / 2 - cross / 2;
        else if (align == (horizontal ? kAlignBottom : kAlignRight)) crossPos = crossEnd - cross - crossPadAfter(pad);
        else crossPos = crossStart + crossPadBefore(pad);
        const int mainPos = pos + padBefore(pad);
        child->SetPos(horizontal ? UIRect{mainPos, crossPos, mainPos + size, crossPos + cross}
                                 : UIRect{crossPos, mainPos, crossPos + cross, mainPos + size},
                      false);

        // The next child starts after this child's size, both paddings and the gap.
        pos += size + padBefore(pad) + padAfter(pad) + m_childPadding;
        needed += size + padBefore(pad) + padAfter(pad);
        remaining -= size + padAfter(pad) + m_childPadding;
    });
    // Gaps are counted once between each pair of measured children.
    return needed + (measured - 1) * m_childPadding;
}

void CContainerUI::Move(int dx, int dy, bool invalidate)
{
    CControlUI::Move(dx, dy, invalidate);
    // Only visible children move, and without invalidating; hidden ones keep their positions.
    for (CControlUI* child : m_items)
        if (child->IsVisible()) child->Move(dx, dy, false);
}

void CContainerUI::SetFloatPos(int index)
{
    CControlUI* child = GetItemAt(index);
    if (!child || !child->IsVisible() || !child->IsFloat()) return;
    const int w = m_rcItem.Width(), h = m_rcItem.Height();
    double p[4];
    child->GetFloatRatios(p);
    const UIPoint xy = child->GetFixedPos();
    // Ratios scale the container's width and height, and the fixed position is added to both
    // edges. E.g. width 400, ratios 0.5,0,0.5,0, fixed x 10 and fixed width 50 give left 210 and
    // right 260. The item's own origin is not added.
    const UIRect rc{static_cast<int>(w * p[0]) + xy.x, static_cast<int>(h * p[1]) + xy.y,
                    child->GetFixedWidth() + static_cast<int>(w * p[2]) + xy.x,
                    child->GetFixedHeight() + static_cast<int>(h * p[3]) + xy.y};
    child->SetPos(rc, false);
}

void CContainerUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    if (name == L"inset") SetInset(ParseRect(value));
    else if (name == L"mousechild") SetMouseChildEnabled(ParseFlag(value));
    else if (name == L"vscrollbar" || name == L"hscrollbar" || name == L"vscrollbarstyle" ||
             name == L"hscrollbarstyle") {
        // Scroll bars are not part of this framework; the attribute is accepted and ignored.
    } else if (name == L"childpadding") SetChildPadding(ParseInt(value));
    else if (name == L"childalign") {
        // An unknown value keeps the previous alignment but still requests an update.
        if (value == L"left") m_childAlign = kAlignLeft;
        else if (value == L"center") m_childAlign = kAlignCenter;
        else if (value == L"right") m_childAlign = kAlignRight;
        NeedUpdate();
    } else if (name == L"childvalign") {
        if (value == L"top") m_childVAlign = kAlignTop;
        else if (value == L"vcenter") m_childVAlign = kAlignVCenter;
        else if (value == L"bottom") m_childVAlign = kAlignBottom;
        NeedUpdate();
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

CControlUI* CContainerUI::FindControl(const FindControlProc& proc, void* data, unsigned flags)
{
    if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    const bool hitTest = (flags & UIFIND_HITTEST) != 0;
    if (hitTest) {
        // For a hit test, `data` is a UIPoint, and a point outside the item skips the whole
        // subtree.
        if (!m_rcItem.Contains(*static_cast<UIPoint*>(data))) return nullptr;
        // With mouse children disabled only the cover and the container itself can be hit, never
        // the children.
        if (!m_mouseChildEnabled) {
            CControlUI* result = m_cover ? m_cover->FindControl(proc, data, flags) : nullptr;
            return result ? result : CControlUI::FindControl(proc, data, flags);
        }
    }
    // In an update test, a non-null answer from proc for the container ends the search with
    // nullptr and skips its children.
    if ((flags & UIFIND_UPDATETEST) && proc(this, data)) return nullptr;
    CControlUI* result = nullptr;
    // With ME_FIRST the container is tried before its cover and children. A hit test tries it only
    // when the mouse is enabled.
    if ((flags & UIFIND_ME_FIRST) && (!hitTest || IsMouseEnabled())) result = proc(this, data);
    if (!result && m_cover) result = m_cover->FindControl(proc, data, flags);
    if (result) return result;

    const UIRect inner = InnerRect();
    auto visit = [&](CControlUI* child) -> CControlUI* {
        CControlUI* found = child->FindControl(proc, data, flags);
        if (!found) return nullptr;
        // A hit outside the inner rectangle counts only for floating children.
        if (hitTest && !child->IsFloat() && !inner.Contains(*static_cast<UIPoint*>(data))) return nullptr;
        return found;
    };
    // TOP_FIRST walks from last to first, so the later children, which DoPaint draws on top, are
    // found first.
    if (flags & UIFIND_TOP_FIRST) {
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
            if ((result = visit(*it))) return result;
    } else {
        for (CControlUI* child : m_items)
            if ((result = visit(child))) return result;
    }
    // Without ME_FIRST the container itself is tried last, after every child has failed.
    if (!(flags & UIFIND_ME_FIRST) && (!hitTest || IsMouseEnabled())) result = proc(this, data);
    return result;
}

bool CContainerUI::DoPaint(CRenderCanvas& canvas, const UIRect& paint, CControlUI* stop)
{
    UIRect visible = paint;
    // A paint area that misses the item draws nothing but returns true, so the caller goes on
    // painting.
    if (!visible.Intersect(m_rcItem)) return true;
    canvas.PushClip(visible);
    // If the container's own painting stops, its clip is popped before false is returned.
    if (!CControlUI::DoPaint(canvas, paint, stop)) {
        canvas.PopClip();
        return false;
    }
    bool go = true;
    if (!m_items.empty()) {
        UIRect inner = InnerRect();
        UIRect innerVisible = paint;
        const bool innerShown = innerVisible.Intersect(inner);
        for (CControlUI* child : m_items) {
            // Reaching `stop` ends this walk and returns false, which makes every enclosing
            // container stop as well.
            if (child == stop) {
                go = false;
                break;
            }
            if (!child->IsVisible()) continue;
            UIRect childArea = paint;
            if (!childArea.Intersect(child->GetPos())) continue;
            if (child->IsFloat()) {
                // Floating children may use the inset band, not beyond the item.
                UIRect overlap = m_rcItem;
                if (!overlap.Intersect(child->GetPos())) continue;
                if (!child->DoPaint(canvas, paint, stop)) {
                    go = false;
                    break;
                }
            } else {
                // When the paint area misses the inner rectangle, every in-flow child is skipped.
                if (!innerShown) continue;
                UIRect overlap = inner;
                if (!overlap.Intersect(child->GetPos())) continue;
                // In-flow children are clipped to the inner rectangle; floating ones only to the
                // item clip pushed above.
                canvas.PushClip(innerVisible);
                const bool ok = child->DoPaint(canvas, paint, stop);
                canvas.PopClip();
                if (!ok) {
                    go = false;
                    break;
                }
            }
        }
    }
    // Pops the item clip on every path except the early return after the container's own painting
    // fails, which pops it itself.
    canvas.PopClip();
    return go;
}

// Containers add no event handling of their own.
void CContainerUI::DoEvent(TEventUI& event) { CControlUI::DoEvent(event); }

}  // namespace SkinUI
