// The holder is spawned directly, with the three standard descriptors
// inherited as a shell's "&" would leave them.
#include "StandInHolder.h"

#include "platform/Text.h"

#include <spawn.h>

extern char** environ;

namespace standin {

bool StartHolder(const std::wstring& program, const std::wstring& pidFile) {
    std::string path = platform::WideToUtf8(program);
    std::string hold = "--hold";
    std::string file = platform::WideToUtf8(pidFile);
    char* argv[] = {path.data(), hold.data(), file.data(), nullptr};
    pid_t pid = 0;
    return ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) == 0;
}

}  // namespace standin
