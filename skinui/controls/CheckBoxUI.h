#pragma once
// A check box: an option under its own class name, behaving the same.
#include "skinui/controls/OptionUI.h"

namespace SkinUI {

class CCheckBoxUI : public COptionUI {
public:
    std::wstring_view GetClass() const override { return L"CheckBox"; }
    void* FindInterface(std::wstring_view name) override
    {
        if (name == L"CheckBox") return this;
        return COptionUI::FindInterface(name);
    }
};

}  // namespace SkinUI
