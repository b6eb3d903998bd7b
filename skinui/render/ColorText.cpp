/*
 * Reads hex colour text into a UIColor after at most one prefix, refusing empty text, more than
 * eight digits or any non-hex character.
 */
#include "skinui/render/ColorText.h"

namespace SkinUI {

std::optional<UIColor> ParseColorText(std::wstring_view text)
{
    if (text.starts_with(L'#')) text.remove_prefix(1);
    else if (text.starts_with(L"0x") || text.starts_with(L"0X")) text.remove_prefix(2);
    if (text.empty() || text.size() > 8) return std::nullopt;
    UIColor value = 0;
    for (wchar_t c : text) {
        int digit;
        if (c >= L'0' && c <= L'9') digit = c - L'0';
        else if (c >= L'a' && c <= L'f') digit = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F') digit = c - L'A' + 10;
        else return std::nullopt;
        // Each digit shifts in four bits: "FF0000" builds 0x00FF0000, which leaves alpha at 0.
        value = (value << 4) | static_cast<UIColor>(digit);
    }
    return value;
}

}  // namespace SkinUI
