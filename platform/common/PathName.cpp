// The path helpers that read the same on both targets: either separator ends
// a folder name.
#include "platform/Folders.h"

namespace platform {

std::wstring PathFileName(std::wstring_view path) {
    const size_t slash = path.find_last_of(L"/\\");
    return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

}  // namespace platform
