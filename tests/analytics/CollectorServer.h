#pragma once
// Runs the loopback test endpoint (tools/collector-server) as a child process
// on a free port for the lifetime of the object, and reads back what it
// received.
#include <string>
#include <vector>

#include "JsonValue.h"

namespace testsupport {

class CollectorServer {
public:
    // Starts the server (check ok()); `extraArguments` go to the script,
    // e.g. {"--tls-cert", path, "--tls-key", path}.
    explicit CollectorServer(const std::vector<std::string>& extraArguments = {});
    ~CollectorServer();  // stops it
    CollectorServer(const CollectorServer&) = delete;
    CollectorServer& operator=(const CollectorServer&) = delete;

    bool ok() const { return m_port != 0; }
    int port() const { return m_port; }
    std::string CollectUrl() const;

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
    int m_pid = -1;
    int m_port = 0;
    bool m_tls = false;
};

// GET on loopback; the body, or empty on failure. `trustAnyCertificate`
// lets the tests read back from their own self-signed https endpoint.
std::string HttpGet(const std::string& url, long* status = nullptr, bool trustAnyCertificate = false);

}  // namespace testsupport
