#pragma once
// The "Window" element's attributes as values: sizes, the caption and size
// box, round corners, opacity, the window's default colours, and the custom
// attributes it does not know, kept in the order they came. No window of
// its own: the manager applies "size" to its window.
#include "skinui/render/Geometry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace SkinUI {

class CWindowAttributes {
public:
    // Stores a known attribute, or a custom one for any other name.
    void Set(std::wstring_view name, std::wstring_view value);
    // Replaces a custom attribute of the same name, else adds it.
    void SetCustom(std::wstring_view name, std::wstring_view value);
    const std::wstring* GetCustom(std::wstring_view name) const;

    UISize initSize;
    UIRect sizeBox, caption;
    UISize roundCorner, minInfo, maxInfo;
    bool showDirty = false, noActivate = false;
    uint8_t opacity = 255;
    uint8_t layeredOpacity = 255;
    std::wstring layeredImage;
    UIColor disabledColor = 0xFFA7A6AA, defaultColor = 0xFF000000, linkColor = 0xFF0000FF, linkHoverColor = 0xFFD3215F,
            selectedColor = 0xFFBAE4FF;

private:
    std::vector<std::pair<std::wstring, std::wstring>> m_custom;
};

}  // namespace SkinUI
