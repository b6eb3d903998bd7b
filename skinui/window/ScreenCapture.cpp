/*
 * Copies a rectangle of a captured headless image into a bitmap and writes it as a PNG. The
 * whole-screen and whole-window writers pass the image's full extent; the area writer passes the
 * caller's rectangle.
 */
#include "skinui/window/ScreenCapture.h"

#include "platform/HeadlessScreen.h"
#include "platform/Text.h"
#include "skinui/render/Bitmap.h"

#include <algorithm>

namespace SkinUI {
namespace {

bool WriteArea(const platform::headless::Image& image, platform::WinRect area, const std::string& path)
{
    // Clipping to the image keeps every row read inside `pixels`; for example {-10, 5, 50, 40} on
    // a 32x32 image becomes {0, 5, 32, 32}. An area wholly off the image, or any area of a
    // zero-size capture, becomes empty and gives false.
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, image.width);
    area.bottom = std::min(area.bottom, image.height);
    if (area.IsEmpty()) return false;
    auto bitmap = CBitmap::Create(area.Width(), area.Height());
    if (!bitmap) return false;
    for (int y = 0; y < area.Height(); ++y) {
        const uint32_t* source = &image.pixels[static_cast<size_t>(y + area.top) * image.width + area.left];
        std::copy(source, source + area.Width(), bitmap->Row(y));
    }
    bitmap->MarkDirty();
    return bitmap->WritePng(platform::Utf8ToWide(path));
}

}  // namespace

bool WriteScreenPng(const std::string& path)
{
    const platform::headless::Image screen = platform::headless::CaptureScreen();
    return WriteArea(screen, {0, 0, screen.width, screen.height}, path);
}

bool WriteScreenAreaPng(const platform::WinRect& area, const std::string& path)
{
    return WriteArea(platform::headless::CaptureScreen(), area, path);
}

bool WriteWindowPng(platform::WindowHandle window, const std::string& path)
{
    const platform::headless::Image image = platform::headless::CaptureWindow(window);
    return WriteArea(image, {0, 0, image.width, image.height}, path);
}

}  // namespace SkinUI
