/*
 * Starts the child process, then waits for its standard output to become readable while draining
 * its standard error so the child cannot stall on it.
 */
#include "utils/ChildProcess.h"

#include "utils/Exception.h"

#include <chrono>

namespace Utils {

void ChildProcess::Launch(const std::wstring& commandLine) {
    // Uses >=, so a command line of exactly 1024 characters is already rejected.
    if (commandLine.size() >= kCommandLineChars) throw Exception();
    int error = 0;
    if (!m_process.Start(commandLine, error)) throw Exception();
    // Standard error is watched by WaitStdout only after a successful start.
    m_stderrOpen = true;
}

bool ChildProcess::WaitStdout(int timeoutMs) {
    if (m_process.stdoutFd() < 0) return true;  // a read fails at once
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The remaining time is recomputed on each turn and clamped at 0, so a passed deadline
        // still allows one non-blocking check.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const int stderrFd = m_stderrOpen ? m_process.stderrFd() : -1;
        const int ready = platform::WaitReadable(m_process.stdoutFd(), stderrFd, left > 0 ? static_cast<int>(left) : 0);
        // Readable standard output wins even when standard error is ready in the same call.
        if (ready & 1) return true;
        if (!(ready & 2)) return false;
        char discarded[4096];
        // A read of zero or fewer bytes stops the watch on standard error for good; later turns
        // pass -1 for it.
        if (platform::ReadPipe(stderrFd, discarded, sizeof discarded) <= 0) m_stderrOpen = false;
        if (Clock::now() >= deadline) return false;  // a flood on standard error must not hold the caller
    }
}

}  // namespace Utils
