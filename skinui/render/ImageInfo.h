#pragma once
// One decoded image as the cache keeps it: premultiplied pixels, size,
// whether any pixel is not opaque, and the key parts it was loaded with.
#include "skinui/render/Bitmap.h"
#include "skinui/render/Geometry.h"

#include <memory>
#include <string>

namespace SkinUI {

struct TImageInfo {
    std::unique_ptr<CBitmap> bitmap;
    int width = 0;
    int height = 0;
    bool alpha = false;  // some pixel is translucent or masked: blend, never copy
    std::wstring resType;
    UIColor mask = 0;
};

}  // namespace SkinUI
