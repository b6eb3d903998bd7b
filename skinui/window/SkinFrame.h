#pragma once
// The base of the installer's windows: a WindowImplBase whose skin queries
// are answered from a small record given at construction, which never
// closes on Escape, and which gives itself the soft drop shadow that its
// layout's "Window" element asks for ("showshadow", "shadowsize",
// "shadowsharpness", "shadowdarkness", "shadowposition", "shadowcolor",
// "shadowimage" with "shadowcorner"). Owns its shadow; UI thread only.
#include "skinui/window/WindowImplBase.h"
#include "skinui/window/WindowShadow.h"

#include <string>

namespace SkinUI {

struct SkinFrameSettings {
    SkinSourceType sourceType = SkinSourceType::File;
    uint32_t resourceId = 0;  // the "ZIPRES" archive or the "xml" layout
    std::wstring skinDirectory;
    std::wstring layoutFile;  // "MainWnd.xml"
    std::wstring className;   // "MainWnd"
};

class CSkinFrame : public WindowImplBase {
public:
    explicit CSkinFrame(SkinFrameSettings settings);

    const SkinFrameSettings& GetSettings() const { return m_settings; }
    CWindowShadow& GetShadow() { return m_shadow; }

    // Escape is swallowed; everything else as the base class.
    intptr_t FilterMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;

protected:
    // Drops the caption and maximise styles and sets up the shadow. A
    // derived window calls it before its own initialisation.
    void OnWindowReady() override;

    std::wstring_view GetWindowClassName() const override { return m_settings.className; }
    std::wstring GetSkinDirectory() const override { return m_settings.skinDirectory; }
    std::wstring GetLayoutFile() const override { return m_settings.layoutFile; }
    SkinSourceType GetSkinSourceType() const override { return m_settings.sourceType; }
    uint32_t GetSkinResourceId() const override { return m_settings.resourceId; }

private:
    void ConfigureShadow();

    SkinFrameSettings m_settings;
    CWindowShadow m_shadow;
};

}  // namespace SkinUI
