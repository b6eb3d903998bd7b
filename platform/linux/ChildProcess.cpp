/*
 * Starts a program from a command line given in the Windows-style quoting that SplitCommandLine
 * parses, with its stdin, stdout and stderr connected to pipes whose parent ends this object
 * keeps. Start must succeed before ReadStdout, CloseStdin, ExitCode or Wait have anything to work
 * on. ExitCode polls and Wait blocks, and both cache the decoded status once the child is reaped,
 * so later calls return it without another waitpid. Close only releases the pipe ends and leaves
 * the pid and exit state in place.
 */
#include "platform/ChildProcess.h"

#include "platform/CommandLine.h"
#include "platform/Text.h"

#include <initializer_list>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace platform {
namespace {

// Resetting to -1 makes a second call on the same variable do nothing.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Follows the shell convention for a signal death; for example, SIGKILL (9) gives 137. Any other
// status maps to 1.
uint32_t DecodeStatus(int status) {
    if (WIFEXITED(status)) return static_cast<uint32_t>(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return 128u + static_cast<uint32_t>(WTERMSIG(status));
    return 1;
}

}  // namespace

// Only the pipes are closed; the child is neither waited for nor stopped.
ChildProcess::~ChildProcess() { Close(); }

// On failure, errorCode holds an errno value and any pipes kept from an earlier Start stay open,
// because Close runs only after the spawn has succeeded.
bool ChildProcess::Start(const std::wstring& commandLine, int& errorCode) {
    errorCode = 0;
    const std::vector<std::wstring> wargs = SplitCommandLine(commandLine);
    // SplitCommandLine always returns at least one element, so only an empty program name needs
    // this check.
    if (wargs.empty() || wargs[0].empty()) {
        errorCode = ENOENT;
        return false;
    }
    std::vector<std::string> args;
    for (const auto& a : wargs) args.push_back(WideToUtf8(a));

    // A downloaded package arrives without the execute bit.
    struct stat st {};
    // This applies only to a path with a slash, because a bare name is looked up in PATH by
    // posix_spawnp. The 07777 mask keeps the permission bits and drops the file type bits.
    if (args[0].find('/') != std::string::npos && ::stat(args[0].c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        !(st.st_mode & S_IXUSR) && st.st_uid == ::geteuid()) {
        ::chmod(args[0].c_str(), (st.st_mode & 07777) | S_IXUSR);
    }

    int out[2] = {-1, -1}, err[2] = {-1, -1}, in[2] = {-1, -1};
    // Close-on-exec keeps every pipe end out of the child except the three that dup2 places on
    // descriptors 0 to 2, since dup2 clears that flag on its target. CloseFd skips the ends still
    // at -1.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) {
        errorCode = errno;
        for (int* p : {out, err, in}) {
            CloseFd(p[0]);
            CloseFd(p[1]);
        }
        return false;
    }

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // These actions run in the child before exec. The child reads stdin from in and writes stdout
    // and stderr into out and err.
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with default signal handling whatever ours is.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns an error number instead of setting errno, so rc is what gets reported.
    const int rc = ::posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);

    // The child's ends belong to the child only.
    CloseFd(in[0]);
    // If the parent kept its own copy of a write end, ReadStdout would never see end of file after
    // the child exits.
    CloseFd(out[1]);
    CloseFd(err[1]);
    if (rc != 0) {
        errorCode = rc;
        CloseFd(in[1]);
        CloseFd(out[0]);
        CloseFd(err[0]);
        return false;
    }
    Close();
    m_pid = pid;
    m_stdin = in[1];
    m_stdout = out[0];
    m_stderr = err[0];
    m_reaped = false;
    // This value stays until ExitCode or Wait reaps the child.
    m_exitCode = kStillActive;
    return true;
}

// The result is the byte count, 0 at end of file, or -1 on error or when no stdout pipe is open.
// An interrupted read is retried.
long ChildProcess::ReadStdout(char* buffer, size_t size) {
    if (m_stdout < 0) return -1;
    for (;;) {
        const ssize_t r = ::read(m_stdout, buffer, size);
        if (r < 0 && errno == EINTR) continue;
        return static_cast<long>(r);
    }
}

// Never blocks. While the child still runs, waitpid returns 0 and kStillActive is returned. If
// another waiter already reaped the child (ECHILD), the result becomes 1.
uint32_t ChildProcess::ExitCode() {
    if (m_pid <= 0 || m_reaped) return m_exitCode;
    int status = 0;
    const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
        m_reaped = true;
        m_exitCode = DecodeStatus(status);
    } else if (r < 0 && errno == ECHILD) {
        m_reaped = true;
        m_exitCode = 1;
    }
    return m_exitCode;
}

// Blocks until the child ends. Any waitpid failure other than EINTR records 1 as the exit code.
uint32_t ChildProcess::Wait() {
    if (m_pid <= 0 || m_reaped) return m_exitCode;
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(m_pid, &status, 0);
        if (r == m_pid) {
            m_exitCode = DecodeStatus(status);
            break;
        }
        if (r < 0 && errno == EINTR) continue;
        m_exitCode = 1;
        break;
    }
    m_reaped = true;
    return m_exitCode;
}

// The child then sees end of file on its stdin.
void ChildProcess::CloseStdin() { CloseFd(m_stdin); }

void ChildProcess::Close() {
    CloseFd(m_stdin);
    CloseFd(m_stdout);
    CloseFd(m_stderr);
}

}  // namespace platform
