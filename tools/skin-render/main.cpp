// skin-render: builds a skin layout offscreen and writes it as a PNG, so
// that skins can be looked at without running the installer.
//
//   skin-render [--archive FILE.7z | --dir FOLDER] LAYOUT.xml OUT.png
//               [--select TABNAME=INDEX ...] [--set NAME.ATTR=VALUE ...] [--no-text]
//
// --no-text empties every control's text last, so that the drawing of a
// layout can be told apart from its text (the renders of two targets are
// compared that way: their text engines differ, the rest must not).
#include "platform/CommandLine.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "skinui/builder/SkinBuilder.h"
#include "skinui/core/TabLayoutUI.h"
#include "skinui/manager/UIManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

class WarningCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateCustomControl(std::wstring_view name) override
    {
        std::fprintf(stderr, "warning: unknown control \"%s\" skipped with its children\n",
                     platform::WideToUtf8(name).c_str());
        return nullptr;
    }
};

int Usage()
{
    std::fprintf(stderr,
                 "usage: skin-render [--archive FILE.7z | --dir FOLDER] LAYOUT.xml OUT.png\n"
                 "                   [--select TABNAME=INDEX ...] [--set NAME.ATTR=VALUE ...] [--no-text]\n");
    return 2;
}

}  // namespace

int main()
{
    // The arguments from the wide command line: texts and paths in any
    // script, which a Windows program's narrow argv would turn into '?'.
    std::vector<std::string> argv;
    for (const std::wstring& arg : platform::SplitCommandLine(platform::GetCommandLine()))
        argv.push_back(platform::WideToUtf8(arg));
    const size_t argc = argv.size();
    std::string archive, folder;
    std::vector<std::string> positional, selects, sets;
    bool noText = false;
    for (size_t i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--archive" && hasValue) archive = argv[++i];
        else if (arg == "--dir" && hasValue) folder = argv[++i];
        else if (arg == "--select" && hasValue) selects.push_back(argv[++i]);
        else if (arg == "--set" && hasValue) sets.push_back(argv[++i]);
        else if (arg == "--no-text") noText = true;
        else if (arg.starts_with("--")) return Usage();
        else positional.push_back(arg);
    }
    if (positional.size() != 2 || (!archive.empty() && !folder.empty())) return Usage();

    if (!archive.empty()) {
        static std::vector<uint8_t> bytes;  // the skin source keeps a view for the process lifetime
        std::string read;
        if (!platform::ReadWholeFile(platform::Utf8ToWide(archive), read)) {
            std::fprintf(stderr, "error: cannot read %s\n", archive.c_str());
            return 1;
        }
        bytes.assign(read.begin(), read.end());
        std::wstring why;
        if (!CUIManager::SetResourceArchiveData(bytes, &why)) {
            std::fprintf(stderr, "error: %s is not a readable skin archive: %s\n", archive.c_str(),
                         platform::WideToUtf8(why.empty() ? L"no reason given" : why).c_str());
            return 1;
        }
    } else {
        CUIManager::SetResourcePath(platform::Utf8ToWide(folder.empty() ? "." : folder));
    }

    CUIManager manager;
    manager.Init(nullptr, L"skin-render");
    WarningCallback callback;
    CSkinBuilder builder;
    CControlUI* root = builder.Create(platform::Utf8ToWide(positional[0]), {}, &callback, &manager, nullptr);
    if (!root) {
        std::fprintf(stderr, "error: the layout gives no control tree: %s\n",
                     platform::WideToUtf8(builder.GetLastErrorMessage()).c_str());
        return 1;
    }
    (void)manager.AttachRoot(root);
    if (manager.GetClientSize().cx <= 0 || manager.GetClientSize().cy <= 0) {
        std::fprintf(stderr, "error: the layout's Window element has no size\n");
        return 1;
    }

    for (const std::string& item : sets) {
        const size_t dot = item.find('.'), eq = item.find('=');
        if (dot == std::string::npos || eq == std::string::npos || eq < dot) return Usage();
        CControlUI* control = manager.FindControlByName(platform::Utf8ToWide(item.substr(0, dot)));
        if (!control) {
            std::fprintf(stderr, "warning: no control named \"%s\"\n", item.substr(0, dot).c_str());
            continue;
        }
        control->SetAttribute(platform::Utf8ToWide(item.substr(dot + 1, eq - dot - 1)),
                              platform::Utf8ToWide(item.substr(eq + 1)));
    }
    for (const std::string& item : selects) {
        const size_t eq = item.find('=');
        if (eq == std::string::npos) return Usage();
        CControlUI* control = manager.FindControlByName(platform::Utf8ToWide(item.substr(0, eq)));
        auto* tab = control ? static_cast<CTabLayoutUI*>(control->FindInterface(L"TabLayout")) : nullptr;
        if (!tab || !tab->SelectPage(std::atoi(item.substr(eq + 1).c_str()))) {
            std::fprintf(stderr, "warning: cannot select page %s\n", item.c_str());
        }
    }

    if (noText) {
        root->FindControl(
            [](CControlUI* control, void*) -> CControlUI* {
                control->SetText(L"");
                return nullptr;
            },
            nullptr, UIFIND_ALL);
    }

    const CBitmap* bitmap = manager.Paint();
    if (!bitmap || !bitmap->WritePng(platform::Utf8ToWide(positional[1]))) {
        std::fprintf(stderr, "error: cannot write %s\n", positional[1].c_str());
        return 1;
    }
    return 0;
}
