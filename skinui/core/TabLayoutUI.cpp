/*
 * Shows one page of the container, the one at index m_curSel (-1 when none), and keeps that index
 * pointing at the same page as pages are inserted and removed. AddAt and RemoveAt shift or reset
 * the index. SelectPage switches which page is visible and tells the manager. SetPos places the
 * selected page and any floating pages inside the inner rect.
 */
#include "skinui/core/TabLayoutUI.h"

#include "skinui/core/AttributeValues.h"

namespace SkinUI {

void* CTabLayoutUI::FindInterface(std::wstring_view name)
{
    if (name == L"TabLayout") return this;
    return CContainerUI::FindInterface(name);
}

bool CTabLayoutUI::AddAt(CControlUI* control, int index)
{
    if (!CContainerUI::AddAt(control, index)) return false;
    // Only a visible page added while nothing is selected becomes current, and every other added
    // page is hidden. Inserting at or before the selection shifts it: with m_curSel 2, AddAt(c, 1)
    // makes it 3.
    if (m_curSel == -1 && control->IsVisible()) {
        m_curSel = GetItemIndex(control);
    } else {
        if (m_curSel != -1 && index <= m_curSel) ++m_curSel;
        control->SetVisible(false);
    }
    return true;
}

bool CTabLayoutUI::RemoveAt(int index, bool doNotDestroy)
{
    // An out-of-range index returns false here, before the base class is asked.
    if (!GetItemAt(index)) return false;
    if (!CContainerUI::RemoveAt(index, doNotDestroy)) return false;
    // Removing the selected page falls back to page 0 and shows it. Removing an earlier page moves
    // the index down, so selection 3 becomes 2 after RemoveAt(1).
    if (m_curSel == index) {
        if (GetCount() > 0) {
            m_curSel = 0;
            GetItemAt(0)->SetVisible(true);
        } else {
            m_curSel = -1;
        }
        NeedParentUpdate();
    } else if (m_curSel > index) {
        --m_curSel;
    }
    return true;
}

void CTabLayoutUI::RemoveAll()
{
    m_curSel = -1;
    CContainerUI::RemoveAll();
    NeedParentUpdate();
}

bool CTabLayoutUI::SelectPage(int index, bool notify)
{
    if (index < 0 || index >= GetCount()) return false;
    if (index == m_curSel) return true;
    const int previous = m_curSel;
    m_curSel = index;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* page = GetItemAt(i);
        if (i == index) {
            page->SetVisible(true);
            // The page being shown takes focus. The tab order is marked stale below, because the
            // set of visible pages has changed.
            page->SetFocus();
        } else {
            page->SetVisible(false);
        }
    }
    NeedParentUpdate();
    if (m_manager) {
        m_manager->InvalidateTabOrder();
        // wParam carries the new index and lParam the previous one, which is -1 when nothing was
        // selected.
        if (notify) m_manager->SendNotification(this, L"tabselect", static_cast<uintptr_t>(m_curSel), previous);
    }
    return true;
}

void CTabLayoutUI::SetPos(UIRect rc, bool invalidate)
{
    CControlUI::SetPos(rc, invalidate);
    const UIRect inner = InnerRect();
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* page = GetItemAt(i);
        if (!page->IsVisible()) continue;
        if (page->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        // Visible pages other than the selection keep whatever position they had.
        if (i != m_curSel) continue;
        UIRect area = inner;
        area.Deflate(page->GetPadding());
        const UISize avail{area.Width(), area.Height()};
        UISize sz = page->EstimateSize(avail);
        // An estimate of 0 on an axis fills that axis. A page estimating {0, 40} in a 300x200 area
        // gets 300x40, which is then clamped to its min and max.
        if (sz.cx == 0) sz.cx = std::max(0, avail.cx);
        if (sz.cy == 0) sz.cy = std::max(0, avail.cy);
        sz.cx = std::clamp(sz.cx, page->GetMinWidth(), page->GetMaxWidth());
        sz.cy = std::clamp(sz.cy, page->GetMinHeight(), page->GetMaxHeight());
        page->SetPos({area.left, area.top, area.left + sz.cx, area.top + sz.cy}, false);
    }
}

void CTabLayoutUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    // With notification on, the page is selected before the base class handles the attribute. So
    // "tabselect" is sent if that page already exists, and the call fails quietly if it does not.
    if (name == L"selectedid") SelectPage(ParseInt(value));
    CContainerUI::SetAttribute(name, value);
}

}  // namespace SkinUI
