/*
 * Finds a process by executable file name by scanning the numeric entries under /proc and
 * comparing each name with the wanted UTF-8 name, exactly and with case. The first match in
 * directory order is returned as its pid; 0 means no match or an unreadable /proc.
 */
#include "platform/ProcessList.h"

#include "platform/Text.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace platform {
namespace {

std::string BaseName(const std::string& p) {
    const size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// The executable's file name; argv[0]'s when the link is not readable (other
// users' processes).
std::string ExeNameOf(const std::string& pidDir) {
    char buf[4096];
    const ssize_t n = ::readlink((pidDir + "/exe").c_str(), buf, sizeof buf - 1);
    if (n > 0) {
        std::string target(buf, static_cast<size_t>(n));
        const std::string deleted = " (deleted)";
        // The kernel appends " (deleted)" to the link target of an executable that was removed
        // from disk; stripping it keeps such processes matchable.
        if (target.size() > deleted.size() &&
            target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0)
            target.resize(target.size() - deleted.size());
        return BaseName(target);
    }
    std::ifstream in(pidDir + "/cmdline", std::ios::binary);
    std::string argv0;
    std::getline(in, argv0, '\0');
    return BaseName(argv0);
}

}  // namespace

int FindProcessByExeName(const std::wstring& exeName) {
    const std::string wanted = WideToUtf8(exeName);
    DIR* d = ::opendir("/proc");
    if (!d) return 0;
    int found = 0;
    while (dirent* e = ::readdir(d)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        // Skips ".", ".." and every other entry whose whole name is not a positive number.
        if (pid <= 0 || *end) continue;
        if (ExeNameOf(std::string("/proc/") + e->d_name) == wanted) {
            found = static_cast<int>(pid);
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace platform
