#pragma once
// A label that plays a numbered series of background images (30 ms frames,
// looping, no reversal by default). Element name "SequenceLabel".
#include "skinui/controls/LabelUI.h"
#include "ui/SequenceControl.h"

namespace ui {

class CSequenceLabelUI : public CSequenceControl<SkinUI::CLabelUI> {
public:
    CSequenceLabelUI() : CSequenceControl(30, false) {}
    std::wstring_view GetClass() const override { return L"SequenceLabel"; }
    void* FindInterface(std::wstring_view name) override
    {
        if (name == L"SequenceLabel") return this;
        return SkinUI::CLabelUI::FindInterface(name);
    }
};

}  // namespace ui
