#pragma once
// A soft drop shadow for a top-level window: a separate layered,
// click-through, never-activated popup owned by the window and stacked
// directly below it, painted with per-pixel alpha around the window's
// (rounded) outline and kept in step with it. The shadow watches its window by subclassing its procedure: it
// follows moves, hides while the window is hidden, minimised or maximised,
// is rebuilt when the window's size or activation changes, and goes away
// with the window.
//
// Ownership: the object is owned by whoever created it (the frame that
// carries it); it must outlive its window or be destroyed first, which
// undoes the subclassing. A process-wide table maps each window to its
// shadow. Everything runs on the window's thread.
#include "platform/Window.h"
#include "skinui/render/Geometry.h"
#include "skinui/render/ImageInfo.h"
#include "skinui/window/ShadowKernel.h"

#include <memory>
#include <string>
#include <string_view>

namespace SkinUI {

class CWindowShadow {
public:
    static constexpr int kMaxSize = 20;
    static constexpr int kMaxSharpness = 20;
    static constexpr int kMaxOffset = 20;

    // Registers the shadow's window class once per process. False when it
    // was done already or the display cannot show per-pixel-alpha windows
    // (shadows are then never created; windows work without them).
    static bool Initialize(void* module = nullptr);
    static bool IsInitialized();

    CWindowShadow();
    ~CWindowShadow();
    CWindowShadow(const CWindowShadow&) = delete;
    CWindowShadow& operator=(const CWindowShadow&) = delete;

    // Creates the shadow window for `parent` and starts following it. False
    // without Initialize, for a null parent, or when this object or the
    // parent already has a shadow.
    bool Create(platform::WindowHandle parent);

    // Each returns false and changes nothing when the value is out of range;
    // a visible shadow is rebuilt at once.
    bool SetSize(int size);            // -20..20
    bool SetSharpness(int sharpness);  // 0..20
    bool SetDarkness(int darkness);    // 0..255
    bool SetPosition(int x, int y);    // -20..20 each
    bool SetColor(uint32_t color);     // red in the lowest byte, then green, blue
    // Draws the image (a skin file) as a nine-patch with `corner` insets
    // instead of the computed shadow. The shadow window is the parent's
    // rectangle grown by `corner` less `holeOffset` on each side. False when
    // the image cannot be loaded.
    bool SetImage(std::wstring_view image, const UIRect& corner, const UIRect& holeOffset);

    const ShadowSettings& GetSettings() const { return m_settings; }
    platform::WindowHandle GetShadowWindow() const { return m_window; }
    platform::WindowHandle GetParentWindow() const { return m_parent; }
    bool IsShown() const { return (m_status & kVisible) != 0; }
    // The shadow of a window, or null (UI thread).
    static CWindowShadow* FromParent(platform::WindowHandle parent);

private:
    enum : unsigned { kEnabled = 1, kVisible = 2, kParentVisible = 4 };

    static intptr_t ShadowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    static intptr_t ParentProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Reacts to a message the parent has just handled.
    void AfterParentMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void Show(bool show);
    void Rebuild();
    void RebuildFromImage(const platform::WinRect& parentRect);
    platform::WinPoint ShadowOrigin(const platform::WinRect& parentRect) const;
    void Detach();

    platform::WindowHandle m_parent = nullptr;
    platform::WindowHandle m_window = nullptr;
    platform::WindowProc m_parentProc = nullptr;
    unsigned m_status = 0;
    bool m_below = false;  // the display keeps it under its window
    bool m_rebuildPending = false;
    platform::WinSize m_lastParentSize;
    ShadowSettings m_settings;

    std::unique_ptr<TImageInfo> m_image;
    UIRect m_imageCorner;
    UIRect m_imageHoleOffset;
};

}  // namespace SkinUI
