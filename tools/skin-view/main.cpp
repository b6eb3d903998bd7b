// skin-view: opens a skin layout as a live window of the installer's kind
// (frame, drop shadow, rounded corners, caption dragging), so that skins can
// be tried by hand or driven by scripts. Every notification the window
// receives is printed as one line on standard output:
//   type<TAB>sender name<TAB>wParam<TAB>lParam
// The program ends with status 0 when the window closes ("closebtn" closes
// it), with 1 when the display or the layout cannot be opened.
//
//   skin-view [--archive FILE.7z | --dir FOLDER] [--screenshot OUT.png] LAYOUT.xml
//
// --screenshot (headless display): once the window has painted, writes the
// screen around it (shadow included) as a PNG and closes the window.
// Without --archive or --dir the layout's own folder holds the skin.
// ZX_DISPLAY picks the display ("sdl" by default, "headless").
#include "platform/Folders.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "skinui/window/ScreenCapture.h"
#include "skinui/window/SkinFrame.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

constexpr uintptr_t kScreenshotTimer = 0x5C5;
// Room around the window for its shadow.
constexpr int kScreenshotMargin = 24;

class ViewerFrame : public CSkinFrame {
public:
    ViewerFrame(SkinFrameSettings settings, std::wstring archive, std::string screenshot)
        : CSkinFrame(std::move(settings)), m_archive(std::move(archive)), m_screenshot(std::move(screenshot))
    {
    }

    bool ScreenshotFailed() const { return m_screenshotFailed; }

    void Notify(UINotification& msg) override
    {
        // The first paint follows "windowinit"; the shadow is rebuilt with it.
        if (msg.type == L"windowinit" && !m_screenshot.empty())
            platform::SetWindowTimer(GetHWND(), kScreenshotTimer, 100);
        const std::string sender = msg.sender ? platform::WideToUtf8(msg.sender->GetName()) : std::string();
        std::printf("%s\t%s\t%" PRIuPTR "\t%" PRIdPTR "\n", platform::WideToUtf8(msg.type).c_str(), sender.c_str(),
                    msg.wParam, msg.lParam);
        std::fflush(stdout);
        CSkinFrame::Notify(msg);
    }

    CControlUI* CreateCustomControl(std::wstring_view name) override
    {
        std::fprintf(stderr, "warning: unknown control \"%s\" skipped with its children\n",
                     platform::WideToUtf8(name).c_str());
        return nullptr;
    }

protected:
    std::wstring GetSkinArchiveName() const override { return m_archive; }

    intptr_t OnOtherMessage(uint32_t message, uintptr_t wParam, intptr_t, bool& handled) override
    {
        if (message != WM_TIMER || wParam != kScreenshotTimer) return 0;
        handled = true;
        platform::KillWindowTimer(GetHWND(), kScreenshotTimer);
        platform::WinRect area = platform::GetWindowRectangle(GetHWND());
        area = {area.left - kScreenshotMargin, area.top - kScreenshotMargin, area.right + kScreenshotMargin,
                area.bottom + kScreenshotMargin};
        if (!WriteScreenAreaPng(area, m_screenshot)) {
            std::fprintf(stderr, "skin-view: cannot write %s (only the headless display can be captured)\n",
                         m_screenshot.c_str());
            m_screenshotFailed = true;
        }
        Close(0);
        return 0;
    }

private:
    std::wstring m_archive;
    std::string m_screenshot;
    bool m_screenshotFailed = false;
};

int Usage()
{
    std::fprintf(stderr, "usage: skin-view [--archive FILE.7z | --dir FOLDER] [--screenshot OUT.png] LAYOUT.xml\n");
    return 2;
}

std::wstring ClassNameOf(const std::wstring& layout)
{
    std::wstring name = platform::PathFileName(layout);
    if (const size_t dot = name.rfind(L'.'); dot != std::wstring::npos && dot > 0) name.resize(dot);
    return name.empty() ? L"SkinView" : name;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string archive, folder, screenshot;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--archive" && hasValue) archive = argv[++i];
        else if (arg == "--dir" && hasValue) folder = argv[++i];
        else if (arg == "--screenshot" && hasValue) screenshot = argv[++i];
        else if (arg.starts_with("--")) return Usage();
        else positional.push_back(arg);
    }
    if (positional.size() != 1 || (!archive.empty() && !folder.empty())) return Usage();

    SkinFrameSettings settings;
    settings.layoutFile = platform::Utf8ToWide(positional[0]);
    std::wstring archiveName;
    if (!archive.empty()) {
        const std::wstring path = platform::Utf8ToWide(archive);
        const std::wstring parent = platform::PathRemoveFileName(path);
        CUIManager::SetResourcePath(parent.empty() ? L"." : parent);
        archiveName = platform::PathFileName(path);
        settings.sourceType = SkinSourceType::ArchiveFile;
    } else if (!folder.empty()) {
        CUIManager::SetResourcePath(platform::Utf8ToWide(folder));
    } else {
        const std::wstring parent = platform::PathRemoveFileName(settings.layoutFile);
        CUIManager::SetResourcePath(parent.empty() ? L"." : parent);
        settings.layoutFile = platform::PathFileName(settings.layoutFile);
    }
    settings.className = ClassNameOf(settings.layoutFile);

    std::string error;
    if (!platform::OpenDisplay(error)) {
        std::fprintf(stderr, "skin-view: cannot open the display: %s\n", error.c_str());
        return 1;
    }
    CWindowShadow::Initialize();

    int status = 0;
    {
        ViewerFrame frame(std::move(settings), archiveName, screenshot);
        if (!frame.Create(nullptr, L"skin-view", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0)) {
            std::fprintf(stderr, "skin-view: cannot create the window\n");
            status = 1;
        } else {
            frame.CenterWindow();
            frame.ShowModal();
            if (frame.ScreenshotFailed()) status = 1;
        }
    }
    platform::CloseDisplay();
    return status;
}
