#include "app/InstallerWindows.h"

#include <cstdio>

namespace app {

// This target has no window host yet: the entry runs every other step and
// ends as it does where no display can be opened.
struct InstallerWindows::State {};

InstallerWindows::InstallerWindows() : m_state(std::make_unique<State>()) {}
InstallerWindows::~InstallerWindows() = default;

int InstallerWindows::Run() {
    std::fprintf(stderr, "installer: no display: this build has no window host\n");
    return 1;
}

void InstallerWindows::Close() {}

}  // namespace app
