#pragma once
// The installer's prompts: one skinned modal window class whose layout
// decides what the prompt says and which buttons it has. The caller may
// replace the message and the caption (labels "textLbl", "captionLbl") and
// learns how the prompt was left. UI thread only.
#include "skinui/controls/ButtonUI.h"
#include "skinui/controls/LabelUI.h"
#include "skinui/window/SkinFrame.h"

#include <optional>
#include <string>
#include <string_view>

namespace ui {

enum PromptResult : int {
    kPromptOk = 0,      // "okBtn"
    kPromptCancel = 1,  // "cancelBtn", or closed without a click
    kPromptOther = 2,   // any other button (the close button)
};

class CMessageBoxWnd : public SkinUI::CSkinFrame {
public:
    // The layout file names the class too ("MessageBox2Wnd.xml" -> "MessageBox2Wnd").
    explicit CMessageBoxWnd(std::wstring layoutFile);

    int GetResult() const { return m_result; }
    // Replaces the layout's message and caption where the layout has labels for them.
    void SetTexts(const std::optional<std::wstring>& text, const std::optional<std::wstring>& caption);

protected:
    void OnWindowReady() override;
    void OnClick(SkinUI::UINotification& msg) override;

private:
    int m_result = kPromptCancel;
    SkinUI::CButtonUI* m_okBtn = nullptr;
    SkinUI::CButtonUI* m_cancelBtn = nullptr;
    SkinUI::CLabelUI* m_textLbl = nullptr;
    SkinUI::CLabelUI* m_captionLbl = nullptr;
};

// Shows a prompt over `owner` (disabled meanwhile) and returns how it was left.
// A prompt that cannot be created counts as closed without a click.
int ShowPrompt(SkinUI::HWND owner, std::wstring_view layoutFile, const wchar_t* text = nullptr,
               const wchar_t* caption = nullptr);

}  // namespace ui
