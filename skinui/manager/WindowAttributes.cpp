/*
 * Turns the "Window" element's attributes into typed fields. Most names match case-insensitively,
 * but "noactivate", "layeredopacity" and "layeredimage" match only exactly as written. Any other
 * name goes to a custom list that keeps arrival order, where a repeated name replaces its earlier
 * value.
 */
#include "skinui/manager/WindowAttributes.h"

#include "platform/Text.h"
#include "skinui/core/AttributeValues.h"

#include <algorithm>

namespace SkinUI {

void CWindowAttributes::Set(std::wstring_view name, std::wstring_view value)
{
    auto is = [name](std::wstring_view key) { return platform::EqualsNoCase(name, key); };
    // The first name that matches wins; a name matching none of the branches, including a wrongly
    // cased exact-match name, becomes a custom attribute.
    if (is(L"size")) initSize = ParseSize(value);
    else if (is(L"sizebox")) sizeBox = ParseRect(value);
    else if (is(L"caption")) caption = ParseRect(value);
    else if (is(L"roundcorner")) roundCorner = ParseSize(value);
    else if (is(L"mininfo")) minInfo = ParseSize(value);
    else if (is(L"maxinfo")) maxInfo = ParseSize(value);
    else if (is(L"showdirty")) showDirty = ParseFlag(value);
    else if (name == L"noactivate") noActivate = ParseFlag(value);
    else if (is(L"opacity")) opacity = static_cast<uint8_t>(std::clamp(ParseInt(value), 0, 255));
    else if (name == L"layeredopacity") layeredOpacity = static_cast<uint8_t>(std::clamp(ParseInt(value), 0, 255));
    else if (name == L"layeredimage") layeredImage = value;
    else if (is(L"disabledfontcolor")) disabledColor = ParseColor(value);
    else if (is(L"defaultfontcolor")) defaultColor = ParseColor(value);
    else if (is(L"linkfontcolor")) linkColor = ParseColor(value);
    else if (is(L"linkhoverfontcolor")) linkHoverColor = ParseColor(value);
    else if (is(L"selectedcolor")) selectedColor = ParseColor(value);
    else SetCustom(name, value);
}

void CWindowAttributes::SetCustom(std::wstring_view name, std::wstring_view value)
{
    // Custom names are compared case-sensitively by a linear search, so "Foo" and "foo" are kept
    // as two entries.
    for (auto& [key, stored] : m_custom) {
        if (key == name) {
            stored = value;
            return;
        }
    }
    m_custom.emplace_back(std::wstring(name), std::wstring(value));
}

const std::wstring* CWindowAttributes::GetCustom(std::wstring_view name) const
{
    for (const auto& [key, value] : m_custom)
        if (key == name) return &value;
    return nullptr;
}

}  // namespace SkinUI
