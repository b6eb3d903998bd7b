/*
 * Linux versions of the test environment calls: plain getenv, setenv and unsetenv, SIGKILL for
 * ending a process, and no-ops for Wine and message boxes.
 */
#include "TestEnvironment.h"

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>

namespace testenv {

std::optional<std::string> GetEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

// The third argument 1 overwrites an existing value.
void SetEnv(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

void UnsetEnv(const char* name) { ::unsetenv(name); }

// The caller reaps its own children; SIGKILL cannot be refused.
void KillProcess(int pid) { ::kill(pid, SIGKILL); }

bool RunningUnderWine() { return false; }

const char* WindowTestDisplay() { return "headless"; }

void DismissMessageBoxes() {}

}  // namespace testenv
