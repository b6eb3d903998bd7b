#pragma once
// A label meant for marked-up text; here its text is drawn as plain text.
#include "skinui/controls/LabelUI.h"

namespace SkinUI {

class CTextUI : public CLabelUI {
public:
    std::wstring_view GetClass() const override { return L"Text"; }
    void* FindInterface(std::wstring_view name) override
    {
        if (name == L"Text") return this;
        return CLabelUI::FindInterface(name);
    }
};

}  // namespace SkinUI
