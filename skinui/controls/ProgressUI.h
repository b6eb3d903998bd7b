#pragma once
// A progress bar: the fore image drawn over the part of the control that
// the value covers (from the left, or from the bottom when vertical).
#include "skinui/controls/LabelUI.h"

namespace SkinUI {

class CProgressUI : public CLabelUI {
public:
    CProgressUI();
    std::wstring_view GetClass() const override { return L"Progress"; }
    void* FindInterface(std::wstring_view name) override;

    bool IsHorizontal() const { return m_horizontal; }
    void SetHorizontal(bool horizontal = true);
    int GetMinValue() const { return m_min; }
    void SetMinValue(int value);
    int GetMaxValue() const { return m_max; }
    void SetMaxValue(int value);
    int GetValue() const { return m_value; }
    // Clamped to [minimum, maximum].
    void SetValue(int value);
    void SetForeImage(std::wstring_view description);

    void PaintStatusImage(CRenderCanvas& canvas) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

private:
    bool m_horizontal = true;
    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
    TDrawInfo m_foreImage;
};

}  // namespace SkinUI
