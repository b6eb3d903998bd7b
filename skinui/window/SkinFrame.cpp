/*
 * Swallows Escape key-downs before the base window's filtering. Once the window exists, it strips
 * the caption and maximise styles and configures the shadow from the layout's Window attributes.
 * The shadow is set up only when "showshadow" equals "true" in any case and the shadow window can
 * be created. After that, each other attribute is applied only when present, and the setters'
 * results are discarded.
 */
#include "skinui/window/SkinFrame.h"

#include "platform/Text.h"
#include "skinui/core/AttributeValues.h"

namespace SkinUI {

CSkinFrame::CSkinFrame(SkinFrameSettings settings) : m_settings(std::move(settings)) {}

intptr_t CSkinFrame::FilterMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled)
{
    // Returning here, before the base class sees the key, is what keeps Escape from acting on the
    // window.
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        handled = true;
        return 0;
    }
    return WindowImplBase::FilterMessage(message, wParam, lParam, handled);
}

void CSkinFrame::OnWindowReady()
{
    // The styles are changed on the live window and kept as they are apart from the two cleared
    // bits.
    platform::SetWindowStyle(m_hWnd, platform::GetWindowStyle(m_hWnd) & ~(WS_CAPTION | WS_MAXIMIZEBOX));
    ConfigureShadow();
}

void CSkinFrame::ConfigureShadow()
{
    const std::wstring* show = m_manager.GetCustomWindowAttribute(L"showshadow");
    if (!show || !platform::EqualsNoCase(*show, L"true")) return;
    if (!m_shadow.Create(m_hWnd)) return;  // no layered windows: no shadow

    auto attribute = [this](std::wstring_view name) { return m_manager.GetCustomWindowAttribute(name); };
    if (const std::wstring* image = attribute(L"shadowimage")) {
        const std::wstring* corner = attribute(L"shadowcorner");
        (void)m_shadow.SetImage(*image, corner ? ParseRect(*corner) : UIRect{}, UIRect{});
    }
    if (const std::wstring* size = attribute(L"shadowsize")) (void)m_shadow.SetSize(ParseInt(*size));
    if (const std::wstring* sharpness = attribute(L"shadowsharpness"))
        (void)m_shadow.SetSharpness(ParseInt(*sharpness));
    if (const std::wstring* darkness = attribute(L"shadowdarkness")) (void)m_shadow.SetDarkness(ParseInt(*darkness));
    if (const std::wstring* position = attribute(L"shadowposition")) {
        const UISize offset = ParseSize(*position);
        (void)m_shadow.SetPosition(offset.cx, offset.cy);
    }
    // Red in the lowest byte: "#26003B76" is red 0x76, green 0x3B, blue 0x00.
    if (const std::wstring* color = attribute(L"shadowcolor")) (void)m_shadow.SetColor(ParseColor(*color));
}

}  // namespace SkinUI
