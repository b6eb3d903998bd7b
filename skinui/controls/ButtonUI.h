#pragma once
// A label with state images (normal, hot, pushed, focused, disabled), a
// fore image, state background and text colours, and centred text. Its
// state bits are set by the window host's input events. With a fade step
// ("fadedelta") the hot image fades in over the normal one, and out again,
// driven by a 30 ms control timer.
#include "skinui/controls/LabelUI.h"

namespace SkinUI {

enum ButtonState : unsigned {
    UISTATE_FOCUSED = 0x01,
    UISTATE_SELECTED = 0x02,
    UISTATE_DISABLED = 0x04,
    UISTATE_HOT = 0x08,
    UISTATE_PUSHED = 0x10,
    UISTATE_CAPTURED = 0x40,
};

class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    std::wstring_view GetClass() const override { return L"Button"; }
    void* FindInterface(std::wstring_view name) override;
    unsigned GetFlags() const override;
    bool Activate() override;

    // The fade timer's control timer id and period.
    static constexpr unsigned kFadeTimerId = 11;
    static constexpr unsigned kFadeIntervalMs = 30;

    unsigned GetButtonState() const { return m_buttonState; }
    // Opacity of the normal image (255 at rest); the hot image is drawn with
    // 255 minus it. Moves only with a fade step.
    uint8_t GetFadeValue() const { return m_fadeValue; }
    uint8_t GetFadeDelta() const { return m_fadeDelta; }
    void SetButtonState(unsigned state);

    void SetNormalImage(std::wstring_view d) { SetImage(m_normalImage, d); }
    void SetHotImage(std::wstring_view d) { SetImage(m_hotImage, d); }
    void SetPushedImage(std::wstring_view d) { SetImage(m_pushedImage, d); }
    void SetFocusedImage(std::wstring_view d) { SetImage(m_focusedImage, d); }
    void SetDisabledImage(std::wstring_view d) { SetImage(m_disabledImage, d); }
    void SetForeImage(std::wstring_view d) { SetImage(m_foreImage, d); }

    UISize EstimateSize(UISize available) override;
    void PaintStatusImage(CRenderCanvas& canvas) override;
    void PaintText(CRenderCanvas& canvas) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void DoEvent(TEventUI& event) override;

protected:
    void SetImage(TDrawInfo& image, std::wstring_view description);
    // The state painting with some state bits left out (options ignore pushed).
    void PaintButtonImages(CRenderCanvas& canvas, unsigned ignoredState);
    void PaintButtonText(CRenderCanvas& canvas, unsigned ignoredState, UIColor overrideColor);
    void RefreshStateBits();
    // Draws an image with its own fade scaled by `alpha` (0 draws nothing).
    bool DrawImageFaded(CRenderCanvas& canvas, TDrawInfo& image, uint8_t alpha);
    // The normal image at the fade value with the hot image over it.
    void DrawFadeBlend(CRenderCanvas& canvas);
    void StartFade();
    void StepFade();

    unsigned m_buttonState = 0;
    TDrawInfo m_normalImage, m_hotImage, m_pushedImage, m_focusedImage, m_disabledImage;
    TDrawInfo m_foreImage, m_hotForeImage, m_fiveStatusImage;
    UIColor m_hotBkColor = 0, m_pushedBkColor = 0, m_disabledBkColor = 0;
    UIColor m_hotTextColor = 0, m_pushedTextColor = 0, m_focusedTextColor = 0;
    uint8_t m_fadeDelta = 0;
    uint8_t m_fadeValue = 255;
};

}  // namespace SkinUI
