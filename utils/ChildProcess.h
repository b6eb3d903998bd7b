#pragma once
// A hidden child process with its standard streams on pipes (see
// platform::ChildProcess). Launch throws Utils::Exception on failure, as the
// callers expect; everything else reports by result.
#include "platform/ChildProcess.h"
#include "platform/PipeWait.h"

#include <cstdint>
#include <string>

namespace Utils {

class ChildProcess {
public:
    static constexpr size_t kCommandLineChars = 1024;

    // Throws Utils::Exception when the command line does not fit the
    // 1024-character buffer or the process cannot be started.
    void Launch(const std::wstring& commandLine);

    long ReadStdout(char* buffer, size_t size) { return m_process.ReadStdout(buffer, size); }
    // True when ReadStdout will not block; false after `timeoutMs` of silence.
    // Lets a reader notice the child's end even while a process it left
    // behind still holds the pipe open. Whatever the child writes to its
    // standard error meanwhile is read and discarded: nobody else reads that
    // pipe, and a child blocked on it full would never end.
    [[nodiscard]] bool WaitStdout(int timeoutMs);
    uint32_t ExitCode() { return m_process.ExitCode(); }  // 259 while running
    uint32_t Wait() { return m_process.Wait(); }
    int pid() const { return m_process.pid(); }
    void Close() { m_process.Close(); }

private:
    platform::ChildProcess m_process;
    bool m_stderrOpen = false;  // standard error not yet at its end
};

}  // namespace Utils
