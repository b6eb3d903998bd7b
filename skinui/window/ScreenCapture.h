#pragma once
// Pictures of the headless display as PNG files: the whole virtual screen,
// a rectangle of it (a window with its shadow around it), or one window as
// it was presented. For tools and tests that want to show what a window
// looks like; on any other display there is nothing to capture and they
// return false. UI thread.
#include "platform/Window.h"

#include <string>

namespace SkinUI {

// `path` is UTF-8. False when nothing could be captured or written.
[[nodiscard]] bool WriteScreenPng(const std::string& path);
// The part of the screen inside `area` (clipped to the screen).
[[nodiscard]] bool WriteScreenAreaPng(const platform::WinRect& area, const std::string& path);
[[nodiscard]] bool WriteWindowPng(platform::WindowHandle window, const std::string& path);

}  // namespace SkinUI
