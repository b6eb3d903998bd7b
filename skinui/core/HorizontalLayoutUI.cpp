/*
 * Adds the "HorizontalLayout" interface name, ignores two attributes, and positions children in a
 * horizontal line after its own SetPos.
 */
#include "skinui/core/HorizontalLayoutUI.h"

namespace SkinUI {

void* CHorizontalLayoutUI::FindInterface(std::wstring_view name)
{
    if (name == L"HorizontalLayout") return this;
    return CContainerUI::FindInterface(name);
}

void CHorizontalLayoutUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    // Separators are not part of this framework.
    if (name == L"sepwidth" || name == L"sepimm") return;
    CContainerUI::SetAttribute(name, value);
}

void CHorizontalLayoutUI::SetPos(UIRect rc, bool invalidate)
{
    CControlUI::SetPos(rc, invalidate);
    // The layout's own rect is always set; line placement runs only when there are children.
    if (m_items.empty()) return;
    (void)PlaceInLine(LineAxis::Horizontal);
}

}  // namespace SkinUI
