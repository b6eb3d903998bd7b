#pragma once
// Stacks children top to bottom: fixed-height children keep their height,
// children whose estimate has no height share the free space equally (the
// last one takes the rounding remainder), and children are aligned across
// the layout by "childalign".
#include "skinui/core/ContainerUI.h"

namespace SkinUI {

class CVerticalLayoutUI : public CContainerUI {
public:
    std::wstring_view GetClass() const override { return L"VerticalLayout"; }
    void* FindInterface(std::wstring_view name) override;
    void SetPos(UIRect rc, bool invalidate = true) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

    // Total height the children asked for in the last placement.
    int GetNeededHeight() const { return m_neededHeight; }

private:
    int m_neededHeight = 0;
};

}  // namespace SkinUI
