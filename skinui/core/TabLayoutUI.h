#pragma once
// Pages of which one is shown: the first visible page added becomes the
// selection and every later one is hidden; SelectPage switches pages and
// sends "tabselect" (new index, previous index) through the manager.
#include "skinui/core/ContainerUI.h"

namespace SkinUI {

class CTabLayoutUI : public CContainerUI {
public:
    std::wstring_view GetClass() const override { return L"TabLayout"; }
    void* FindInterface(std::wstring_view name) override;

    bool AddAt(CControlUI* control, int index) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;

    int GetCurSel() const { return m_curSel; }
    // False for an index out of range; true without change for the current one.
    bool SelectPage(int index, bool notify = true);

    void SetPos(UIRect rc, bool invalidate = true) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

private:
    int m_curSel = -1;
};

}  // namespace SkinUI
