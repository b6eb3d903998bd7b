#include "app/entry/InstallerWindows.h"

#include "app/ProductConstants.h"
#include "platform/Window.h"
#include "skinui/manager/UIManager.h"
#include "skinui/window/SkinPrefetch.h"
#include "skinui/window/WindowShadow.h"
#include "ui/MainWnd.h"
#include "ui/SkinSettings.h"

#include <cstdio>
#include <string>

namespace app {

struct InstallerWindows::State {
    std::unique_ptr<ui::CMainWnd> window;
    bool displayOpen = false;
};

InstallerWindows::InstallerWindows() : m_state(std::make_unique<State>()) {}
InstallerWindows::~InstallerWindows() { Close(); }

int InstallerWindows::Run() {
    // The skin comes from the archive linked into the program; the display is
    // the desktop's (or the virtual screen ZX_DISPLAY names).
    // What needs no display is done meanwhile on a worker: the skin
    // archive, the main window's images and fonts.
    SkinUI::SkinPrefetch prefetch(ui::InstallerSkinSettings(L"MainWnd.xml"));
    std::string displayError;
    if (!platform::OpenDisplay(displayError)) {
        std::fprintf(stderr, "installer: no display: %s\n", displayError.c_str());
        return 1;
    }
    m_state->displayOpen = true;
    SkinUI::CUIManager::SetInstance(nullptr);
    SkinUI::CUIManager::SetUse7zArchive(true);
    SkinUI::CWindowShadow::Initialize();
    (void)prefetch.Adopt();
    // The main window, run modally; a window that cannot be created ends the
    // run at once.
    m_state->window = std::make_unique<ui::CMainWnd>();
    if (m_state->window->Create(nullptr, kProductDisplayName, WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0)) {
        m_state->window->CenterWindow();
        m_state->window->ShowModal();
    }
    return 0;
}

void InstallerWindows::Close() {
    // The window object goes with the chain and the network check it owns.
    m_state->window.reset();
    if (m_state->displayOpen) platform::CloseDisplay();
    m_state->displayOpen = false;
}

}  // namespace app
