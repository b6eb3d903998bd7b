/*
 * Finds or makes the installer's temporary work folder and creates chains of folders one level at
 * a time.
 */
#include "utils/Folders.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"

namespace Utils {

std::wstring GetTempDir() {
    std::wstring dir = platform::GetTempPath();
    if (dir.empty()) return {};
    dir += L"~TarvoTemp.92482B06FB471E17";
    dir.push_back(platform::kPathSeparator);
    // The limit is checked after the separator is appended, so the returned path, separator
    // included, is at most 259 characters.
    if (dir.size() > 259) return {};
    // An existing folder is reused. Only the last level is created, so a missing temporary folder
    // makes this fail.
    if (platform::IsDirectory(dir) || platform::CreateDirectory(dir)) return dir;
    return {};
}

bool CreateDirectories(const std::wstring& path) {
    if (path.size() > 260) return false;
    const wchar_t sep = platform::kPathSeparator;
    // The search starts at index 1 so a leading separator is not taken as a level. Each prefix
    // includes its trailing separator.
    for (size_t pos = path.find(sep, 1); pos != std::wstring::npos; pos = path.find(sep, pos + 1)) {
        const std::wstring prefix = path.substr(0, pos + 1);
        // IsDirectory after a failed create accepts a folder that appeared in the meantime.
        if (!platform::PathExists(prefix) && !platform::CreateDirectory(prefix) && !platform::IsDirectory(prefix))
            return false;
    }
    const size_t last = path.find_last_of(sep);
    // The final part is created here only when the path does not end in a separator; otherwise the
    // loop has already handled it.
    if ((last == std::wstring::npos || last + 1 < path.size()) && !platform::PathExists(path) &&
        !platform::CreateDirectory(path) && !platform::IsDirectory(path))
        return false;
    return true;
}

}  // namespace Utils
