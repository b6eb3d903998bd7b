// The desktop shell's services on Windows: opening files and addresses,
// the shell's folder dialog and the system's message box.
#include "platform/Shell.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "platform/win32/ComScope.h"
#include "platform/win32/window/WindowRecord.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>

#include "platform/SystemNameMacros.h"

namespace platform {

using namespace win32;

bool ShellOpen(const std::wstring& target, const std::wstring& workingDir) {
    if (target.empty()) return false;
    // A program starts in its own folder unless told otherwise; an address
    // or a document goes to whatever the system opens it with.
    std::wstring folder = workingDir;
    if (folder.empty() && PathExists(target) && !IsDirectory(target)) folder = PathRemoveFileName(target);
    ComScope com;  // the shell may hand the request to COM objects
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = target.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

bool BrowseForFolder(WindowHandle owner, const std::wstring& title, std::wstring& chosen) {
    // The shell's dialog is modal: it disables the owner and runs the
    // thread's messages until it closes, so the installer keeps painting.
    ComScope com;
    BROWSEINFOW info{};
    info.hwndOwner = ToHwnd(owner);
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
    if (!item) return false;
    wchar_t path[MAX_PATH] = {};
    const bool ok = SHGetPathFromIDListW(item, path) != FALSE && path[0] != L'\0';
    CoTaskMemFree(item);
    if (ok) chosen = path;
    return ok;
}

void ShowErrorMessage(const std::wstring& text, const std::wstring& caption) {
    std::fprintf(stderr, "%s: %s\n", WideToUtf8(caption).c_str(), WideToUtf8(text).c_str());
    std::fflush(stderr);
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace platform
