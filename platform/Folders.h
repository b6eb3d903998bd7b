#pragma once
// Per-user and system folders. Paths are wide strings joined with
// kPathSeparator ("/", and "\\" on Windows).
#include <optional>
#include <string>
#include <string_view>

namespace platform {

#ifdef _WIN32
inline constexpr wchar_t kPathSeparator = L'\\';
#else
inline constexpr wchar_t kPathSeparator = L'/';
#endif

std::optional<std::wstring> GetEnv(std::wstring_view name);

// The special folders the installer asks for, named after their CSIDL.
enum class SpecialFolder {
    RoamingAppData,   // CSIDL_APPDATA: $XDG_CONFIG_HOME or ~/.config
    LocalAppData,     // CSIDL_LOCAL_APPDATA: $XDG_DATA_HOME or ~/.local/share
    ProgramFiles,     // CSIDL_PROGRAM_FILES: /opt for root, ~/.local/opt otherwise
    ProgramFilesX86,  // CSIDL_PROGRAM_FILESX86: same as ProgramFiles
    CommonDocuments,  // CSIDL_COMMON_DOCUMENTS: a folder the user can write
    Desktop,          // the desktop folder (XDG user dirs, else ~/Desktop)
};

// Empty when the folder cannot be determined. Does not create it.
std::wstring GetSpecialFolder(SpecialFolder folder);

// The user's private temporary folder, ending in a separator: $XDG_RUNTIME_DIR
// when usable, else $TMPDIR (or /tmp) + "/zx-<uid>" created with mode 0700 and
// checked to be owned by the user. Empty when no safe folder exists.
std::wstring GetTempPath();

// The folder holding per-user runtime locks (same rules as GetTempPath).
std::wstring GetRuntimeDir();

// Path of the running executable and its parts.
std::wstring GetModuleFileName();
std::wstring PathFileName(std::wstring_view path);        // PathStripPathW
std::wstring PathRemoveFileName(std::wstring_view path);  // folder part, no trailing separator
// Joins with one separator (inserted only when `folder` does not end in one).
std::wstring PathCombine(std::wstring_view folder, std::wstring_view name);
// PathRelativePathToW with both sides folders, reduced to the one question
// the installer asks: do both name the same folder (relative path ".")?
bool PathsNameSameFolder(std::wstring_view a, std::wstring_view b);

}  // namespace platform
