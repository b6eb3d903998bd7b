/*
 * Resolves per-user folders from XDG environment variables with fallbacks below the home folder.
 * It provides a private runtime folder for temporary files, checked for owner and mode. It also
 * offers lexical path helpers that accept either separator. None of the path helpers touch the
 * file system.
 */
#include "platform/Folders.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace platform {
namespace {

// The HOME variable wins; otherwise the password database is used. The result is empty when
// neither gives a value.
std::string HomeDir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

// For example, with XDG_CONFIG_HOME unset and HOME=/home/u, the result is /home/u/.config.
std::string XdgDir(const char* var, const char* fallbackBelowHome) {
    // Relative values are invalid by the XDG rules and are ignored.
    if (const char* v = std::getenv(var); v && v[0] == '/') return v;
    const std::string home = HomeDir();
    return home.empty() ? std::string() : home + "/" + fallbackBelowHome;
}

// A folder we own, private to us; created (one level) when missing.
bool IsPrivateFolder(const std::string& dir, bool create) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at dir fails the directory test.
    if (::lstat(dir.c_str(), &st) != 0) {
        if (!create || ::mkdir(dir.c_str(), 0700) != 0) return false;
        if (::lstat(dir.c_str(), &st) != 0) return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// The first absolute XDG_DESKTOP_DIR value wins after its quotes are stripped and a leading $HOME
// is expanded, so "$HOME/Desktop" becomes /home/u/Desktop. A missing file or no usable line falls
// back to ~/Desktop.
std::string DesktopDir() {
    const std::string home = HomeDir();
    // user-dirs.dirs: XDG_DESKTOP_DIR="$HOME/Desktop"
    std::ifstream in(XdgDir("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DESKTOP_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
        if (!v.empty() && v[0] == '/') return v;
    }
    return home.empty() ? std::string() : home + "/Desktop";
}

}  // namespace

// nullopt tells an unset variable apart from one set to an empty value.
std::optional<std::wstring> GetEnv(std::wstring_view name) {
    const char* v = std::getenv(WideToUtf8(name).c_str());
    if (!v) return std::nullopt;
    return Utf8ToWide(v);
}

std::wstring GetSpecialFolder(SpecialFolder folder) {
    std::string p;
    switch (folder) {
    case SpecialFolder::RoamingAppData: p = XdgDir("XDG_CONFIG_HOME", ".config"); break;
    case SpecialFolder::LocalAppData: p = XdgDir("XDG_DATA_HOME", ".local/share"); break;
    // Root gets /opt and other users get ~/.local/opt. The result is empty when no home folder is
    // known.
    case SpecialFolder::ProgramFiles:
    case SpecialFolder::ProgramFilesX86:
        if (::geteuid() == 0) p = "/opt";
        else if (const std::string h = HomeDir(); !h.empty()) p = h + "/.local/opt";
        break;
    case SpecialFolder::CommonDocuments:
        // There is no shared, user-writable documents folder; the user's own
        // data folder is the closest safe equivalent.
        p = XdgDir("XDG_DATA_HOME", ".local/share");
        break;
    case SpecialFolder::Desktop: p = DesktopDir(); break;
    }
    // Any case can yield an empty path when neither the environment nor a home folder supplies
    // one.
    return Utf8ToWide(p);
}

// XDG_RUNTIME_DIR is used only when it is absolute and already private. Otherwise a folder such as
// /tmp/zx-1000 for uid 1000 is created under TMPDIR or /tmp. The result is empty when that folder
// is not private, for example when another user owns it.
std::wstring GetRuntimeDir() {
    if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && r[0] == '/' && IsPrivateFolder(r, false))
        return Utf8ToWide(r);
    std::string base = "/tmp";
    if (const char* t = std::getenv("TMPDIR"); t && t[0] == '/') base = t;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::string dir = base + "/zx-" + std::to_string(::getuid());
    if (!IsPrivateFolder(dir, true)) return {};
    return Utf8ToWide(dir);
}

std::wstring GetTempPath() {
    std::wstring dir = GetRuntimeDir();
    if (dir.empty()) return {};
    if (dir.back() != kPathSeparator) dir.push_back(kPathSeparator);
    return dir;
}

// readlink does not append a NUL, so the returned count gives the length. A result of 0 or less
// yields an empty path.
std::wstring GetModuleFileName() {
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    return Utf8ToWide(std::string_view(buf.data(), static_cast<size_t>(n)));
}

// "/a/b" gives "/a", "/a" gives "/", and a bare name gives an empty string.
std::wstring PathRemoveFileName(std::wstring_view path) {
    const size_t slash = path.find_last_of(L"/\\");
    if (slash == std::wstring_view::npos) return {};
    if (slash == 0) return L"/";
    return std::wstring(path.substr(0, slash));
}

// Stripping the name's leading separators prevents doubling them. "/a" and "/b" give "/a/b", and
// an empty folder gives just "b".
std::wstring PathCombine(std::wstring_view folder, std::wstring_view name) {
    std::wstring out(folder);
    while (!name.empty() && (name.front() == L'/' || name.front() == L'\\')) name.remove_prefix(1);
    if (!out.empty() && out.back() != L'/' && out.back() != L'\\') out.push_back(kPathSeparator);
    out.append(name);
    return out;
}

namespace {
// Lexically normal form: separators unified, "." and ".." resolved, no
// trailing separator.
std::vector<std::wstring> PathParts(std::wstring_view p) {
    // A ".." with nothing to remove is dropped, so "/../a" gives [a] and "a/./b/../c" gives [a,
    // c].
    std::vector<std::wstring> parts;
    std::wstring cur;
    auto flush = [&] {
        if (cur.empty() || cur == L".") {
        } else if (cur == L"..") {
            if (!parts.empty()) parts.pop_back();
        } else {
            parts.push_back(cur);
        }
        cur.clear();
    };
    for (wchar_t c : p) {
        if (c == L'/' || c == L'\\') flush();
        else cur.push_back(c);
    }
    flush();
    return parts;
}
}  // namespace

// Both paths must be absolute or both relative, and only a leading '/' marks an absolute path.
// Symbolic links are not resolved.
bool PathsNameSameFolder(std::wstring_view a, std::wstring_view b) {
    if (a.empty() || b.empty()) return false;
    const bool absA = a.front() == L'/', absB = b.front() == L'/';
    return absA == absB && PathParts(a) == PathParts(b);
}

}  // namespace platform
