#pragma once
// What the installer asks of the desktop shell: opening a file or an
// address, a folder picker, and a message box for errors that come before
// any skinned window can exist. UI thread.
#include "platform/Window.h"

#include <string>

namespace platform {

// Opens `target` as the desktop would. A program file is started directly,
// detached from the installer, in `workingDir` (its own folder when empty);
// anything else (an address, a document) goes to the desktop's opener
// (xdg-open). False when nothing could be started.
bool ShellOpen(const std::wstring& target, const std::wstring& workingDir = {});

// Asks the user for a folder with the desktop's folder dialog (zenity, else
// kdialog). The owner is disabled and its messages keep running meanwhile.
// False when the user cancelled or no dialog program is installed (the user
// then types the path).
bool BrowseForFolder(WindowHandle owner, const std::wstring& title, std::wstring& chosen);

// The text on standard error and, where a display exists and zenity is
// installed, in an error dialog; returns when the dialog is closed.
void ShowErrorMessage(const std::wstring& text, const std::wstring& caption);

}  // namespace platform
