#pragma once
// Real servers on free loopback ports for tests, started and stopped by the
// tests themselves:
//   NginxServer  - nginx with a generated configuration (tools/testserver/
//                  nginx_fixture.py): "/software/231" redirects to
//                  "/packages/<md5>/<name>", HEAD lengths, byte ranges, and
//                  optionally TLS with a self-signed certificate or a
//                  per-connection rate limit.
//   FaultServer  - tools/testserver/fault_server.py: serves the files of a
//                  folder and misbehaves as the address's query asks (see the
//                  script's header), logging every request; or, plain, the
//                  folder tree as the standard library's file server does
//                  (no byte ranges).
// Each server runs as a child process for the lifetime of its object; its
// files live in a private folder. Check ok() before use.
#include "ServerProcess.h"
#include "TempDir.h"

#include <string>
#include <vector>

namespace dltest {

// A private folder under TestTempBase(), which the servers see too; removed
// with its contents on destruction.
class TempDir : public testenv::TempDir {
public:
    TempDir() : testenv::TempDir(TestTempBase() + "/zxdl.") {}
    std::string operator/(const std::string& name) const { return path() + "/" + name; }
};

// Writes `size` pseudo-random bytes (deterministic for a seed); returns the path.
std::string WriteRandomFile(const std::string& path, size_t size, unsigned seed = 1);

struct LoggedRequest {
    std::string method;
    std::string path;
    std::string range;           // empty when absent
    std::string acceptEncoding;  // empty when absent
};

class FaultServer {
public:
    enum class Kind { Faults, Plain };
    explicit FaultServer(const std::string& root, Kind kind = Kind::Faults);
    bool ok() const { return m_port != 0; }
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" + path
    std::string Url(const std::string& path) const;
    std::vector<LoggedRequest> Requests() const;
    void ClearLog() const;

private:
    std::string m_log;
    ServerProcess m_process;
    int m_port = 0;
};

struct NginxOptions {
    bool tls = false;
    std::string limitRate;  // e.g. "5m"; empty for none
    int hops = 2;
    std::string name;  // file name in the final address; empty: the package's
};

class NginxServer {
public:
    NginxServer(const std::string& workdir, const std::string& package, const NginxOptions& options = {});
    bool ok() const { return m_port != 0; }
    int port() const { return m_port; }
    const std::string& md5() const { return m_md5; }
    const std::string& finalPath() const { return m_finalPath; }  // /packages/<md5>/<name>
    // scheme://127.0.0.1:<port> + path (default: the redirecting package address)
    std::string Url(const std::string& path = "/software/231") const;

private:
    bool m_tls;
    ServerProcess m_process;
    int m_port = 0;
    std::string m_md5;
    std::string m_finalPath;
};

}  // namespace dltest
