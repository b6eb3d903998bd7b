/*
 * Builds the skin settings that every installer window is created with: the archive resource, the
 * layout file and a window class named after that file. It also adjusts the style bits of a window
 * that has already been created.
 */
#include "ui/SkinSettings.h"

namespace ui {

std::wstring WindowClassFromLayout(const std::wstring& layoutFile)
{
    // rfind takes the last dot, so "a.b.xml" gives "a.b". A name without any dot is used whole as
    // the class name.
    const size_t dot = layoutFile.rfind(L'.');
    return dot == std::wstring::npos ? layoutFile : layoutFile.substr(0, dot);
}

SkinUI::SkinFrameSettings InstallerSkinSettings(std::wstring layoutFile)
{
    SkinUI::SkinFrameSettings settings;
    settings.sourceType = SkinUI::SkinSourceType::ArchiveResource;
    settings.resourceId = kSkinResourceId;
    // The class name is derived before layoutFile is moved from on the next line; in the other
    // order it would be read from a moved-from string.
    settings.className = WindowClassFromLayout(layoutFile);
    settings.layoutFile = std::move(layoutFile);
    return settings;
}

void ApplyInstallerWindowStyle(SkinUI::HWND window)
{
    platform::SetWindowStyle(window, (platform::GetWindowStyle(window) & 0xFF3EFFFFu) | 0x06000000u);
    platform::SetWindowExStyle(window, platform::GetWindowExStyle(window) & ~WS_EX_TOPMOST);
}

}  // namespace ui
