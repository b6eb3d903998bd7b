/*
 * Spawns a server script with its standard input and output on pipes and reads its first output
 * line in the constructor, keeping the input pipe open. The destructor closes that pipe as the
 * stop request, polls for the exit and kills a child that lingers.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace dltest {

std::string TestTempBase() {
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

ServerProcess::ServerProcess(const std::vector<std::string>& argv) {
    int in[2];
    int out[2];
    // O_CLOEXEC keeps both pipes out of the child except the ends that dup2 places on descriptors
    // 0 and 1.
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Without dropping the child's ends here, reading out[0] would never see end of file if the
    // child died before writing a newline.
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        return;
    }
    m_child = pid;
    m_channel = in[1];
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') m_firstLine += c;
    close(out[0]);
}

ServerProcess::~ServerProcess() {
    if (m_channel >= 0) close(static_cast<int>(m_channel));
    if (m_child <= 0) return;
    const pid_t pid = static_cast<pid_t>(m_child);
    int status = 0;
    // 200 polls of 50 ms make the 10 s grace before SIGKILL.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

}  // namespace dltest
