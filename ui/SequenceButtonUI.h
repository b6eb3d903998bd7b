#pragma once
// A button that plays a numbered series of background images (60 ms frames,
// running back from the last frame by default). Element name "SequenceButton".
#include "skinui/controls/ButtonUI.h"
#include "ui/SequenceControl.h"

namespace ui {

class CSequenceButtonUI : public CSequenceControl<SkinUI::CButtonUI> {
public:
    CSequenceButtonUI() : CSequenceControl(60, true) {}
    std::wstring_view GetClass() const override { return L"SequenceButton"; }
    void* FindInterface(std::wstring_view name) override
    {
        if (name == L"SequenceButton") return this;
        return SkinUI::CButtonUI::FindInterface(name);
    }
};

}  // namespace ui
