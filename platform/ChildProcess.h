#pragma once
// A child process started from a Windows-style command line, without a shell,
// with its three standard streams connected to pipes. The parent's ends are
// close-on-exec so that other children never inherit them.
//
// Owner: one thread creates, reads and waits; Close() or destruction closes
// every descriptor it still holds. It never kills the child.
#include <cstdint>
#include <string>

namespace platform {

inline constexpr uint32_t kStillActive = 259;  // exit code while running

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Splits `commandLine` with SplitCommandLine; argv[0] is the program.
    // A program file that lacks the owner's execute bit gets it (downloaded
    // packages arrive without it). The environment is inherited. False when
    // the pipes or the process cannot be created; `errorCode` is errno.
    bool Start(const std::wstring& commandLine, int& errorCode);

    int pid() const { return m_pid; }
    // Read end of the child's standard output / error, write end of its input.
    int stdoutFd() const { return m_stdout; }
    int stderrFd() const { return m_stderr; }
    int stdinFd() const { return m_stdin; }

    // Blocking read of up to `size` bytes from standard output: >0 bytes read,
    // 0 at end of stream, -1 on error.
    long ReadStdout(char* buffer, size_t size);

    // Non-blocking: kStillActive while running; the exit code (or 128 + signal
    // for a child killed by a signal) afterwards.
    uint32_t ExitCode();
    // Blocks until the child has ended; returns ExitCode().
    uint32_t Wait();

    void CloseStdin();
    void Close();  // closes every descriptor; reaps nothing.

private:
    int m_pid = 0;
    int m_stdout = -1;
    int m_stderr = -1;
    int m_stdin = -1;
    bool m_reaped = false;
    uint32_t m_exitCode = kStillActive;
    intptr_t m_processHandle = -1;  // Windows: the process handle, kept until destruction
};

}  // namespace platform
