/*
 * Holds an image description string and parses it lazily into name, resource type, rectangles,
 * mask, fade and flags. SetDescription resets all parsed fields; Parse runs once per description.
 */
#include "skinui/core/ImageDescription.h"

#include "skinui/core/AttributeValues.h"

namespace SkinUI {

void TDrawInfo::SetDescription(std::wstring_view description)
{
    // The same description, already parsed, keeps its parsed fields.
    if (description == drawString && parsed) return;
    *this = TDrawInfo();
    // Resetting leaves parsed false, so the next Parse reads the new string.
    drawString = description;
}

void TDrawInfo::Parse()
{
    if (parsed) return;
    parsed = true;
    // A plain string without keys, such as "a.png", has no '=' and stays the whole image name.
    imageName = drawString;
    std::wstring_view rest = drawString;
    auto skipSpace = [&rest] {
        while (!rest.empty() && rest.front() > 0 && rest.front() <= L' ') rest.remove_prefix(1);
    };
    // The grammar is key='value' pairs separated by single spaces. An example is file='a.png'
    // dest='0,0,16,16'.
    while (!rest.empty()) {
        skipSpace();
        size_t keyLength = 0;
        while (keyLength < rest.size() && rest[keyLength] != L'=' && rest[keyLength] > L' ') ++keyLength;
        const std::wstring_view key = rest.substr(0, keyLength);
        rest.remove_prefix(keyLength);
        skipSpace();
        // A key without '=' ends parsing; keys already read stay set.
        if (rest.empty() || rest.front() != L'=') break;
        rest.remove_prefix(1);
        skipSpace();
        const std::optional<std::wstring_view> quoted = TakeQuoted(rest, L'\'');
        if (!quoted) break;
        const std::wstring_view value = *quoted;
        // Empty values are skipped, so they never clear a field.
        if (!value.empty()) {
            if (key == L"file" || key == L"res") imageName = value;
            else if (key == L"restype") resType = value;
            else if (key == L"color") {
                imageName = value;
                resType = L"color";
            } else if (key == L"dest") {
                dest = ParseRect(value);
                hasDest = true;
            } else if (key == L"source") source = ParseRect(value);
            else if (key == L"corner" || key == L"scale9") corners = ParseRect(value);
            else if (key == L"mask") mask = ParseColor(value);
            else if (key == L"fade") {
                const int f = ParseInt(value);
                // Fade is clamped to 0..255; for example, 300 becomes 255.
                fade = static_cast<uint8_t>(f < 0 ? 0 : f > 255 ? 255 : f);
            } else if (key == L"hole") hole = ParseFlag(value);
            else if (key == L"xtiled") xtiled = ParseFlag(value);
            else if (key == L"ytiled") ytiled = ParseFlag(value);
            else if (key == L"hsl") hsl = ParseFlag(value);
        }
        // Only a single space continues to the next pair.
        if (rest.empty() || rest.front() != L' ') break;
        rest.remove_prefix(1);
    }
}

}  // namespace SkinUI
