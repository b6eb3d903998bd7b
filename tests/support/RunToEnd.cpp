#include "TestEnvironment.h"

#include "platform/ChildProcess.h"
#include "platform/PipeWait.h"

namespace testenv {

uint32_t RunToEnd(const std::wstring& commandLine, std::string* errors) {
    platform::ChildProcess child;
    int error = 0;
    if (!child.Start(commandLine, error)) return 9999;
    // Both streams are read, so that nothing writing to them is held up by a
    // full pipe; until the child has ended and nothing more is waiting, not
    // until the pipes close: a process it started (under Wine, the crash
    // reporter, and the services that reporter starts) may keep them open.
    int out = child.stdoutFd(), err = child.stderrFd();
    char buf[4096];
    bool ended = false;
    while (out >= 0 || err >= 0) {
        const int ready = platform::WaitReadable(out, err, ended ? 0 : 100);
        if (ready == 0) {
            if (ended) break;
            ended = child.ExitCode() != platform::kStillActive;
            continue;
        }
        if ((ready & 1) && platform::ReadPipe(out, buf, sizeof buf) <= 0) out = -1;
        if (ready & 2) {
            const long n = platform::ReadPipe(err, buf, sizeof buf);
            if (n <= 0) err = -1;
            else if (errors) errors->append(buf, static_cast<size_t>(n));
        }
    }
    return child.Wait();
}

}  // namespace testenv
