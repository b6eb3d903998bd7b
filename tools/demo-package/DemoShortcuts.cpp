// On Linux: a desktop entry on the desktop and in the applications menu, and
// a symbolic link in ~/.local/bin for quick launch.
//
// The Windows build makes none and accepts the switches without effect: a
// shell link is a binary file written through COM, which the platform layer
// does not offer, and a file that only bears a link's name would show as a
// broken shortcut. The engine cannot tell either way: it reads no files of
// the package.
#include "DemoShortcuts.h"

#include "DemoFiles.h"

#include "platform/Folders.h"
#include "platform/Text.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace demo {

#ifdef _WIN32

std::vector<std::string> MakeShortcuts(const Switches&, const std::string&, const std::string&) { return {}; }

#else

namespace {

std::string Folder(platform::SpecialFolder folder) { return platform::WideToUtf8(platform::GetSpecialFolder(folder)); }

std::string DesktopEntry(const std::string& exe, const std::string& folder) {
    return "[Desktop Entry]\nType=Application\nName=" + std::string(kDisplayName) + "\nExec=\"" + exe +
           "\"\nPath=" + folder + "\nTerminal=false\nCategories=AudioVideo;Video;\n";
}

std::string QuickLaunchLinkPath() {
    const std::string home = platform::WideToUtf8(platform::GetEnv(L"HOME").value_or(L""));
    return home + "/.local/bin/ZXZaduvEzerir";
}

}  // namespace

std::vector<std::string> MakeShortcuts(const Switches& switches, const std::string& exe, const std::string& folder) {
    std::vector<std::string> made;
    if (switches.desktopShortcut) {
        for (const std::string& entry :
             {Folder(platform::SpecialFolder::Desktop) + "/ZXZaduvEzerir.desktop",
              Folder(platform::SpecialFolder::LocalAppData) + "/applications/ZXZaduvEzerir.desktop"}) {
            if (WriteBytes(entry, DesktopEntry(exe, folder))) made.push_back(entry);
        }
    }
    if (switches.quickLaunch) {
        const fs::path link = Utf8Path(QuickLaunchLinkPath());
        std::error_code ec;
        fs::create_directories(link.parent_path(), ec);
        fs::remove(link, ec);
        fs::create_symlink(Utf8Path(exe), link, ec);
        if (!ec) made.push_back(QuickLaunchLinkPath());
    }
    return made;
}

#endif

}  // namespace demo
