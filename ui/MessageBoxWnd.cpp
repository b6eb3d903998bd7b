/*
 * Runs a modal prompt window built from a skin layout file. ShowPrompt creates it, replaces the
 * message and caption only when they are given, makes it modal for its owner and runs its loop. It
 * then destroys any window still alive and returns the last result its buttons set.
 */
#include "ui/MessageBoxWnd.h"

#include "ui/SkinSettings.h"

namespace ui {

CMessageBoxWnd::CMessageBoxWnd(std::wstring layoutFile) : CSkinFrame(InstallerSkinSettings(std::move(layoutFile))) {}

void CMessageBoxWnd::OnWindowReady()
{
    CSkinFrame::OnWindowReady();
    ApplyInstallerWindowStyle(GetHWND());
    auto find = [this](const wchar_t* name) { return m_manager.FindControlByName(name); };
    m_okBtn = dynamic_cast<SkinUI::CButtonUI*>(find(L"okBtn"));
    m_cancelBtn = dynamic_cast<SkinUI::CButtonUI*>(find(L"cancelBtn"));
    m_textLbl = dynamic_cast<SkinUI::CLabelUI*>(find(L"textLbl"));
    m_captionLbl = dynamic_cast<SkinUI::CLabelUI*>(find(L"captionLbl"));
}

void CMessageBoxWnd::SetTexts(const std::optional<std::wstring>& text, const std::optional<std::wstring>& caption)
{
    // A null text or caption from ShowPrompt becomes nullopt and keeps the layout's own wording;
    // missing labels are skipped.
    if (text && m_textLbl) m_textLbl->SetText(*text);
    if (caption && m_captionLbl) m_captionLbl->SetText(*caption);
}

void CMessageBoxWnd::OnClick(SkinUI::UINotification& msg)
{
    const std::wstring& name = msg.sender ? msg.sender->GetName() : std::wstring();
    if (name == L"okBtn") {
        Close(1);
        // Close(1) only asks the window to close, so the result can still be stored after it.
        m_result = kPromptOk;
    } else if (name == L"cancelBtn") {
        Close(1);
        m_result = kPromptCancel;
    } else {
        CSkinFrame::OnClick(msg);
        // Any other click handled by the base class records kPromptOther, so only the last click
        // decides the result.
        m_result = kPromptOther;
    }
}

int ShowPrompt(SkinUI::HWND owner, std::wstring_view layoutFile, const wchar_t* text, const wchar_t* caption)
{
    CMessageBoxWnd prompt{std::wstring(layoutFile)};
    // If the window cannot be created, the prompt counts as cancelled.
    if (!prompt.Create(owner, L"消息框", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0)) return kPromptCancel;
    prompt.SetTexts(text ? std::optional<std::wstring>(text) : std::nullopt,
                    caption ? std::optional<std::wstring>(caption) : std::nullopt);
    platform::SetModalFor(prompt.GetHWND(), owner);
    prompt.CenterWindow();
    prompt.ShowModal();
    // A loop ended by a quit message leaves the window alive: it must not
    // outlive the object its procedure points to.
    if (platform::IsWindowAlive(prompt.GetHWND())) platform::DestroyNativeWindow(prompt.GetHWND());
    return prompt.GetResult();
}

}  // namespace ui
