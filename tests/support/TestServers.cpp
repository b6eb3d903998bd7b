#include "TestServers.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

#ifndef ZX_TESTSERVER_DIR
#error "ZX_TESTSERVER_DIR must name tools/testserver"
#endif

namespace dltest {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zxdl.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) m_path = buffer.data();
}

TempDir::~TempDir() {
    if (m_path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string WriteRandomFile(const std::string& path, size_t size, unsigned seed) {
    std::mt19937_64 random(seed);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<uint64_t> block(8192);
    size_t left = size;
    while (left > 0) {
        for (auto& word : block) word = random();
        const size_t take = std::min(left, block.size() * sizeof(uint64_t));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(take));
        left -= take;
    }
    return path;
}

ServerProcess::ServerProcess(const std::vector<std::string>& argv) {
    int in[2];
    int out[2];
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
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        return;
    }
    m_pid = pid;
    m_stdin = in[1];
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') m_firstLine += c;
    close(out[0]);
}

ServerProcess::~ServerProcess() {
    if (m_stdin >= 0) close(m_stdin);
    if (m_pid <= 0) return;
    int status = 0;
    for (int i = 0; i < 200; ++i) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &status, 0);
}

namespace {

std::string Script(const char* name) { return std::string(ZX_TESTSERVER_DIR) + "/" + name; }

// Value of "key": "..." (or null) in one JSON line written by the fault server.
std::string JsonField(const std::string& line, const std::string& key) {
    const std::string tag = "\"" + key + "\": ";
    const size_t at = line.find(tag);
    if (at == std::string::npos) return {};
    size_t i = at + tag.size();
    if (i >= line.size() || line[i] != '"') return {};
    std::string value;
    for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
    }
    return value;
}

}  // namespace

namespace {
// A fresh log for every server (tests may start several in one folder).
std::string FreshLog(const std::string& path) {
    std::ofstream(path, std::ios::trunc);
    return path;
}
}  // namespace

FaultServer::FaultServer(const std::string& root)
    : m_log(FreshLog(root + "/../fault_requests.log")),
      m_process({"python3", Script("fault_server.py"), "--root", root, "--log", root + "/../fault_requests.log"}) {
    const std::string& line = m_process.firstLine();
    if (line.rfind("PORT ", 0) == 0) m_port = std::atoi(line.c_str() + 5);
}

std::string FaultServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<LoggedRequest> FaultServer::Requests() const {
    std::vector<LoggedRequest> requests;
    std::ifstream in(m_log);
    std::string line;
    while (std::getline(in, line)) {
        requests.push_back({JsonField(line, "method"), JsonField(line, "path"), JsonField(line, "range"),
                            JsonField(line, "accept_encoding")});
    }
    return requests;
}

void FaultServer::ClearLog() const { std::ofstream(m_log, std::ios::trunc); }

namespace {

std::vector<std::string> NginxArgs(const std::string& workdir, const std::string& package, const NginxOptions& o) {
    std::vector<std::string> args = {"python3", Script("nginx_fixture.py"), "--workdir", workdir, "--package",
                                     package, "--hops", std::to_string(o.hops)};
    if (o.tls) args.push_back("--tls");
    if (!o.limitRate.empty()) {
        args.push_back("--limit-rate");
        args.push_back(o.limitRate);
    }
    if (!o.name.empty()) {
        args.push_back("--name");
        args.push_back(o.name);
    }
    return args;
}

}  // namespace

NginxServer::NginxServer(const std::string& workdir, const std::string& package, const NginxOptions& options)
    : m_tls(options.tls), m_process(NginxArgs(workdir, package, options)) {
    std::istringstream line(m_process.firstLine());
    std::string portTag, md5Tag, pathTag;
    int port = 0;
    if (line >> portTag >> port >> md5Tag >> m_md5 >> pathTag >> m_finalPath && portTag == "PORT") m_port = port;
}

std::string NginxServer::Url(const std::string& path) const {
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
}

}  // namespace dltest
