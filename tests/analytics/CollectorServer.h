#pragma once
// Runs the loopback test endpoint (tools/collector-server) on a free port for
// the lifetime of the object, and reads back what it received. It runs on
// the Linux side (dltest::ServerProcess: under Wine through the broker).
#include <memory>
#include <string>
#include <vector>

#include "JsonValue.h"

namespace dltest {
class ServerProcess;
}

namespace testsupport {

class CollectorServer {
public:
    // Starts the server (check ok()) on http; with `tlsFolder` (a folder both
    // sides see, e.g. a dltest::TempDir) on https, with a certificate for
    // "localhost" that the endpoint makes there and the tests trust.
    explicit CollectorServer(const std::string& tlsFolder = {});
    ~CollectorServer();  // stops it
    CollectorServer(const CollectorServer&) = delete;
    CollectorServer& operator=(const CollectorServer&) = delete;

    bool ok() const { return m_port != 0; }
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>", or "https://localhost:<port>" with TLS.
    std::string BaseUrl() const;
    std::string CollectUrl() const { return BaseUrl() + "/collect?project=pc"; }
    // The certificate, which is its own authority (empty without TLS).
    const std::string& CaFile() const { return m_caFile; }

    // "status=500", "stall=5", "close=1" or "" for normal answers.
    bool SetMode(const std::string& query);
    bool Reset();

    struct Received {
        int status;  // what the batch was answered with (-1: connection closed)
        testjson::Value record;
    };
    std::vector<Received> Records();
    // Records answered with 200 only.
    std::vector<testjson::Value> Accepted();
    // One entry per POST: members "status", "count", "error", "user_agent".
    std::vector<testjson::Value> Requests();

private:
    std::string Get(const std::string& path, long* status = nullptr);
    std::unique_ptr<dltest::ServerProcess> m_process;
    int m_port = 0;
    std::string m_caFile;
};

// GET on loopback; the body, or empty on failure. `caFile` names the
// certificate authority to trust for https (the system's when empty);
// certificates are always checked.
std::string HttpGet(const std::string& url, long* status = nullptr, const std::string& caFile = {});

}  // namespace testsupport
