// Pictures of the installer's real windows for the README: the main window
// on each of its pages and every prompt, drawn by the installer's own window
// classes on the headless display's virtual screen, so the drop shadow and
// the round corners are in them.
// Usage: ui-screenshots OUT_DIR
// Reads installation records like the installer does: run it with a private
// HOME and XDG folders (scripts/screenshots.sh does), so that no installed
// product changes what the main window shows.
#include "platform/Window.h"
#include "skinui/controls/LabelUI.h"
#include "skinui/controls/ProgressUI.h"
#include "skinui/core/TabLayoutUI.h"
#include "skinui/manager/UIManager.h"
#include "skinui/window/ScreenCapture.h"
#include "skinui/window/WindowShadow.h"
#include "ui/MainWnd.h"
#include "ui/MessageBoxWnd.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Lets painting, layout and the shadow catch up.
void Settle()
{
    for (int i = 0; i < 5; ++i) platform::PumpPendingMessages();
}

bool Shoot(SkinUI::HWND window, const std::string& path)
{
    Settle();
    platform::WinRect area = platform::GetWindowRectangle(window);
    // The shadow reaches a few pixels beyond the window.
    constexpr int kMargin = 12;
    area = {area.left - kMargin, area.top - kMargin, area.right + kMargin, area.bottom + kMargin};
    if (!SkinUI::WriteScreenAreaPng(area, path)) {
        std::fprintf(stderr, "ui-screenshots: could not write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

// A plain light desktop behind the windows, so that their shadows show.
intptr_t DesktopProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message != WM_PAINT) return platform::DefaultWindowProc(window, message, wParam, lParam);
    const platform::WinRect client = platform::GetClientRectangle(window);
    const platform::WinRect dirty = platform::BeginWindowPaint(window);
    static std::vector<uint32_t> pixels;
    pixels.assign(static_cast<size_t>(client.Width()) * client.Height(), 0xFFE9EDF2u);
    platform::PresentWindowPixels(window, {pixels.data(), client.Width(), client.Height(), client.Width() * 4}, dirty);
    return 0;
}

platform::WindowHandle CreateDesktop()
{
    platform::RegisterWindowClass({L"ScreenshotDesktop", &DesktopProc});
    const platform::WinSize screen = platform::GetScreenSize();
    return platform::CreateNativeWindow(WS_EX_NOACTIVATE, L"ScreenshotDesktop", L"", WS_POPUP | WS_VISIBLE, 0, 0,
                                        screen.cx, screen.cy, nullptr, nullptr);
}

template <class T>
T* Named(SkinUI::CUIManager& manager, const wchar_t* name)
{
    return dynamic_cast<T*>(manager.FindControlByName(name));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ui-screenshots OUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    std::string error;
    if (!platform::OpenDisplay("headless", error)) {
        std::fprintf(stderr, "ui-screenshots: %s\n", error.c_str());
        return 1;
    }
    SkinUI::CUIManager::SetUse7zArchive(true);
    SkinUI::CWindowShadow::Initialize();
    bool ok = true;
    const platform::WindowHandle desktop = CreateDesktop();
    {
        ui::CMainWnd main;
        if (!main.Create(nullptr, L"Zorvix视频转换器", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0)) {
            std::fprintf(stderr, "ui-screenshots: the main window could not be created\n");
            return 1;
        }
        main.CenterWindow();
        main.ShowWindow(true, true);
        SkinUI::CUIManager& manager = main.GetManager();
        auto* pages = Named<SkinUI::CTabLayoutUI>(manager, L"mainTabLt");
        if (!pages) return 1;

        ok &= Shoot(main, out + "/main-0-welcome.png");
        pages->SelectPage(1, true);
        ok &= Shoot(main, out + "/main-1-custom.png");
        pages->SelectPage(2, true);
        if (auto* label = Named<SkinUI::CLabelUI>(manager, L"progressLb")) label->SetText(L"正在安装中:45%，请稍候...");
        if (auto* bar = Named<SkinUI::CProgressUI>(manager, L"installPrg")) bar->SetValue(45);
        ok &= Shoot(main, out + "/main-2-progress.png");
        pages->SelectPage(3, true);
        ok &= Shoot(main, out + "/main-3-finished.png");

        const struct {
            const wchar_t* layout;
            const wchar_t* text;
            const wchar_t* caption;
            const char* file;
        } prompts[] = {
            {L"ExitTipWnd.xml", nullptr, nullptr, "prompt-exit.png"},
            {L"InstalledPathTipWnd.xml", nullptr, nullptr, "prompt-installed.png"},
            {L"NetworkTipWnd.xml", nullptr, nullptr, "prompt-network.png"},
            {L"MessageBox1Wnd.xml", L"安装程序检测到Zorvix视频转换器\r\n正在运行，请退出程序后再安装", L"温馨提示",
             "prompt-message1-running.png"},
            {L"MessageBox2Wnd.xml", L"当前磁盘剩余空间低于1GB，请修改安装路径", L"温馨提示",
             "prompt-message2-disk.png"},
        };
        for (const auto& p : prompts) {
            ui::CMessageBoxWnd prompt{p.layout};
            if (!prompt.Create(main, L"消息框", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0)) {
                ok = false;
                continue;
            }
            prompt.SetTexts(p.text ? std::optional<std::wstring>(p.text) : std::nullopt,
                            p.caption ? std::optional<std::wstring>(p.caption) : std::nullopt);
            prompt.CenterWindow();
            prompt.ShowWindow(true, true);
            ok &= Shoot(prompt, out + "/" + p.file);
            platform::DestroyNativeWindow(prompt);
        }
        platform::DestroyNativeWindow(main);
    }
    platform::DestroyNativeWindow(desktop);
    platform::CloseDisplay();
    return ok ? 0 : 1;
}
