/*
 * A vertical container whose children are placed by the shared PlaceInLine routine along the
 * vertical axis. That routine also returns the height the children asked for.
 */
#include "skinui/core/VerticalLayoutUI.h"

namespace SkinUI {

void* CVerticalLayoutUI::FindInterface(std::wstring_view name)
{
    if (name == L"VerticalLayout") return this;
    return CContainerUI::FindInterface(name);
}

void CVerticalLayoutUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    // Separators are not part of this framework.
    if (name == L"sepheight" || name == L"sepimm") return;
    CContainerUI::SetAttribute(name, value);
}

void CVerticalLayoutUI::SetPos(UIRect rc, bool invalidate)
{
    CControlUI::SetPos(rc, invalidate);
    // With no children, the needed height from the previous placement is left unchanged.
    if (m_items.empty()) return;
    m_neededHeight = PlaceInLine(LineAxis::Vertical);
}

}  // namespace SkinUI
