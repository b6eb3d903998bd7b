/*
 * Starts the nginx fixture and the fault server as ServerProcess children and parses the first
 * line each prints for its port. For nginx it also reads the package's md5 and final path. The
 * fault server's requests are read back from its log file, one JSON line each. WriteRandomFile
 * makes reproducible test payloads.
 */
#include "TestServers.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#ifndef ZX_TESTSERVER_DIR
#error "ZX_TESTSERVER_DIR must name tools/testserver"
#endif

namespace dltest {

std::string WriteRandomFile(const std::string& path, size_t size, unsigned seed) {
    std::mt19937_64 random(seed);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<uint64_t> block(8192);
    size_t left = size;
    while (left > 0) {
        for (auto& word : block) word = random();
        // Writes in 64 KiB blocks and the last one takes only what is left, so 100000 bytes go out
        // as 65536 then 34464.
        const size_t take = std::min(left, block.size() * sizeof(uint64_t));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(take));
        left -= take;
    }
    return path;
}

namespace {

std::string Script(const char* name) { return std::string(ZX_TESTSERVER_DIR) + "/" + name; }

// Value of "key": "..." (or null) in one JSON line written by the fault server.
std::string JsonField(const std::string& line, const std::string& key) {
    const std::string tag = "\"" + key + "\": ";
    const size_t at = line.find(tag);
    if (at == std::string::npos) return {};
    size_t i = at + tag.size();
    // Only string values are read; null or a number gives an empty result.
    if (i >= line.size() || line[i] != '"') return {};
    std::string value;
    for (++i; i < line.size() && line[i] != '"'; ++i) {
        // A backslash keeps the next character as it is, so \" yields a quote but \n yields a
        // plain n.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
    }
    return value;
}

}  // namespace

namespace {
// A fresh log for every server (tests may start several in one folder).
std::string FreshLog(const std::string& path) {
    // The temporary stream creates or empties the file and closes at the end of the statement.
    std::ofstream(path, std::ios::trunc);
    return path;
}
}  // namespace

namespace {
std::vector<std::string> FaultServerArgs(const std::string& root, const std::string& log, FaultServer::Kind kind) {
    std::vector<std::string> args = {"python3", Script("fault_server.py"), "--root", root, "--log", log};
    if (kind == FaultServer::Kind::Plain) args.push_back("--plain");
    return args;
}
}  // namespace

// m_log is declared before m_process, so the log is emptied before the server starts writing to
// it.
FaultServer::FaultServer(const std::string& root, Kind kind)
    : m_log(FreshLog(root + "/../fault_requests.log")),
      m_process(FaultServerArgs(root, root + "/../fault_requests.log", kind)) {
    const std::string& line = m_process.firstLine();
    // The line must begin with "PORT "; otherwise m_port stays 0 and ok() reports false.
    if (line.rfind("PORT ", 0) == 0) m_port = std::atoi(line.c_str() + 5);
}

std::string FaultServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

// Rereads the whole log on each call, so it sees every request logged so far.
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
    std::vector<std::string> args = {"python3", Script("nginx_fixture.py"), "--workdir", workdir, "--package", package,
                                     "--hops",  std::to_string(o.hops)};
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
    // Expects "PORT <port> <tag> <md5> <tag> <path>"; only the first tag is checked, and the port
    // is kept only when all six fields were parsed.
    if (line >> portTag >> port >> md5Tag >> m_md5 >> pathTag >> m_finalPath && portTag == "PORT") m_port = port;
}

std::string NginxServer::Url(const std::string& path) const {
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
}

}  // namespace dltest
