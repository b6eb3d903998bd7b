// Special folders from the shell (SHGetSpecialFolderPathW, never created
// here), the user's temporary folder as the system reports it, and path text
// with "\" separators ("/" is accepted on input, as Windows accepts it).
#include "platform/Folders.h"

#include "platform/win32/Win32.h"

#include <shlobj.h>
#include <shlwapi.h>
#include "platform/SystemNameMacros.h"

#include <vector>

namespace platform {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Asks a "fill this buffer" function with a growing buffer; it returns the
// length written, or at least the buffer size when the buffer was too small.
template <typename Fill>
std::wstring GrowingBuffer(Fill fill) {
    for (DWORD size = MAX_PATH;; size *= 2) {
        std::vector<wchar_t> buffer(size);
        const DWORD n = fill(buffer.data(), size);
        if (n == 0) return {};
        if (n < size - 1) return std::wstring(buffer.data(), n);
        if (size > 32768 * 2) return {};
    }
}

int Csidl(SpecialFolder folder) {
    switch (folder) {
    case SpecialFolder::RoamingAppData: return CSIDL_APPDATA;
    case SpecialFolder::LocalAppData: return CSIDL_LOCAL_APPDATA;
    case SpecialFolder::ProgramFiles: return CSIDL_PROGRAM_FILES;
    case SpecialFolder::ProgramFilesX86: return CSIDL_PROGRAM_FILESX86;
    case SpecialFolder::CommonDocuments: return CSIDL_COMMON_DOCUMENTS;
    case SpecialFolder::Desktop: return CSIDL_DESKTOPDIRECTORY;
    }
    return -1;
}

}  // namespace

std::optional<std::wstring> GetEnv(std::wstring_view name) {
    const std::wstring key(name);
    for (DWORD size = 256;;) {
        std::vector<wchar_t> buffer(size);
        ::SetLastError(ERROR_SUCCESS);
        const DWORD n = ::GetEnvironmentVariableW(key.c_str(), buffer.data(), size);
        if (n == 0) {
            if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::wstring();  // set, but empty
        }
        if (n < size) return std::wstring(buffer.data(), n);
        size = n;  // the size needed, terminator included
    }
}

std::wstring GetSpecialFolder(SpecialFolder folder) {
    const int csidl = Csidl(folder);
    wchar_t path[MAX_PATH] = {};
    if (csidl < 0 || !::SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE)) return {};
    return path;
}

std::wstring GetTempPath() {
    std::wstring dir = GrowingBuffer([](wchar_t* b, DWORD n) { return ::GetTempPathW(n, b); });
    if (!dir.empty() && !IsSeparator(dir.back())) dir.push_back(kPathSeparator);
    return dir;
}

std::wstring GetRuntimeDir() {
    std::wstring dir = GetTempPath();
    if (dir.size() > 3) dir.pop_back();  // keep "C:\" whole
    return dir;
}

std::wstring GetModuleFileName() {
    return GrowingBuffer([](wchar_t* b, DWORD n) { return ::GetModuleFileNameW(nullptr, b, n); });
}

std::wstring PathRemoveFileName(std::wstring_view path) {
    const size_t slash = path.find_last_of(L"/\\");
    if (slash == std::wstring_view::npos) return {};
    // A root keeps its separator: "C:\x" -> "C:\", "\x" -> "\".
    if (slash == 0 || (slash == 2 && path[1] == L':')) return std::wstring(path.substr(0, slash + 1));
    return std::wstring(path.substr(0, slash));
}

std::wstring PathCombine(std::wstring_view folder, std::wstring_view name) {
    std::wstring out(folder);
    while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
    if (!out.empty() && !IsSeparator(out.back())) out.push_back(kPathSeparator);
    out.append(name);
    return out;
}

bool PathsNameSameFolder(std::wstring_view a, std::wstring_view b) {
    if (a.empty() || b.empty()) return false;
    // The shell's function wants "\" separators, resolved "." and ".."
    // segments and MAX_PATH buffers.
    auto canonical = [](std::wstring_view p, wchar_t(&out)[MAX_PATH]) {
        if (p.size() >= MAX_PATH) return false;
        std::wstring text(p);
        for (auto& c : text)
            if (c == L'/') c = L'\\';
        // "C:\a\" and "C:\a" are one folder; a root keeps its separator.
        while (text.size() > 1 && text.back() == L'\\' && !(text.size() == 3 && text[1] == L':')) text.pop_back();
        return ::PathCanonicalizeW(out, text.c_str()) != FALSE;
    };
    wchar_t from[MAX_PATH] = {}, to[MAX_PATH] = {}, relative[MAX_PATH] = {};
    if (!canonical(a, from) || !canonical(b, to)) return false;
    if (!::PathRelativePathToW(relative, from, FILE_ATTRIBUTE_DIRECTORY, to, FILE_ATTRIBUTE_DIRECTORY)) return false;
    return std::wstring_view(relative) == L".";
}

}  // namespace platform
