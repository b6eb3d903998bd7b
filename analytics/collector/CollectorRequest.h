#pragma once
// One HTTP POST to the collection endpoint over a fresh libcurl easy handle.
// The server's certificate and host name are verified; redirects are not
// followed; only http and https are allowed. Blocks the calling thread for at
// most the time-out. Never throws: every failure becomes status -1 with a
// readable text as body (also written as a diagnostic line when it is not a
// transfer error).
#include <map>
#include <string>

namespace usage_analytics {

inline constexpr const char* kCollectorUserAgent = "TvAnalytics CPP SDK 0.9";

struct CollectorResponse {
    int status = -1;                             // HTTP status, or -1 when the transfer failed
    std::string body;                            // response body, or libcurl's error text
    std::map<std::string, std::string> headers;  // trimmed name -> trimmed value
};

class CollectorRequest {
public:
    CollectorRequest(std::string url, std::string body, long timeoutSeconds,
                     std::map<std::string, std::string> extraHeaders = {});

    [[nodiscard]] CollectorResponse Perform() const;

private:
    std::string m_url;
    std::string m_body;
    long m_timeoutSeconds;
    std::map<std::string, std::string> m_extraHeaders;
};

}  // namespace usage_analytics
