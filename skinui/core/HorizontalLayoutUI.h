#pragma once
// Places children left to right: the vertical layout with the axes
// exchanged. A child without a fixed width is a spring sharing the free
// width; "childvalign" aligns children across the layout.
#include "skinui/core/ContainerUI.h"

namespace SkinUI {

class CHorizontalLayoutUI : public CContainerUI {
public:
    std::wstring_view GetClass() const override { return L"HorizontalLayout"; }
    void* FindInterface(std::wstring_view name) override;
    void SetPos(UIRect rc, bool invalidate = true) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
};

}  // namespace SkinUI
