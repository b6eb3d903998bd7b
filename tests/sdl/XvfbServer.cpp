/*
 * Starts a private Xvfb process and stops it again. Start looks for Xvfb with IsOnPath, forks a
 * child that execs it with -displayfd aimed at a pipe, and reads the display number the server
 * writes there once ready, giving up after 30 seconds; the object keeps the child's pid and ":N".
 * The destructor sends SIGTERM, waits up to five seconds, then sends SIGKILL and reaps the child,
 * so an object dropped after a failed start still ends its process.
 */
#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace sdltest {

bool IsOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to "/usr/bin:/bin"; empty entries are skipped rather than read as
    // the current folder.
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

std::unique_ptr<XvfbServer> XvfbServer::Start(int width, int height, std::string& why) {
    if (!IsOnPath("Xvfb")) {
        why = "Xvfb is not installed (package xvfb)";
        return nullptr;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        why = "pipe failed";
        return nullptr;
    }
    // For 800 by 600 this gives "800x600x24": screen 0 at 24-bit depth.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls until exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Checked after prctl because if the parent had already died, the death signal would never
        // arrive, so the child leaves now.
        if (getppid() != parent) _exit(127);
        // The copy made by dup2 has no close-on-exec flag, so only fd 3 reaches Xvfb; the
        // O_CLOEXEC originals close at exec.
        dup2(fds[1], 3);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // Closing the parent's write end lets read return 0 once Xvfb exits or closes fd 3, which ends
    // the wait early.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        why = "fork failed";
        return nullptr;
    }
    std::unique_ptr<XvfbServer> server(new XvfbServer());
    server->m_pid = pid;

    // The server writes its display number and a newline once it accepts
    // connections; a loaded machine may take a while.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buffer[32];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        why = "Xvfb did not report a display number";
        return nullptr;  // the destructor stops the process
    }
    server->m_display = ":" + number;
    return server;
}

XvfbServer::~XvfbServer() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // 100 polls of 50 ms give Xvfb five seconds to exit after SIGTERM.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) return;
        usleep(50 * 1000);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &status, 0);
}

}  // namespace sdltest
