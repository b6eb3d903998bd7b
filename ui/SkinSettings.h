#pragma once
// How every installer window finds its skin: the 7z archive linked into the
// program as resource ("ZIPRES", 147), the layout file by name, and the
// window class named after the layout.
#include "skinui/window/SkinFrame.h"

#include <string>

namespace ui {

inline constexpr uint32_t kSkinResourceId = 147;

SkinUI::SkinFrameSettings InstallerSkinSettings(std::wstring layoutFile);
// The layout file name up to its last "." ("MainWnd.xml" -> "MainWnd").
std::wstring WindowClassFromLayout(const std::wstring& layoutFile);
// No caption, no maximise box, clipping of siblings and children, not topmost.
void ApplyInstallerWindowStyle(SkinUI::HWND window);

}  // namespace ui
