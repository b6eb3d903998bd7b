#pragma once
// Posts batches to one collection URL. Send may be called from any thread;
// the consumer's flush lock keeps calls one at a time. Send is virtual so a
// test can stand in for the network.
#include <string>

namespace usage_analytics {

class BatchSender {
public:
    explicit BatchSender(std::string url) : m_url(std::move(url)) {}
    virtual ~BatchSender() = default;
    BatchSender(const BatchSender&) = delete;
    BatchSender& operator=(const BatchSender&) = delete;

    static constexpr long kTimeoutSeconds = 3;

    // True only for HTTP status 200. Any other outcome (encoding failure,
    // transfer error, time-out, other status) is false, with a diagnostic
    // line for a failed request.
    [[nodiscard]] virtual bool Send(const std::string& batchText);

    const std::string& url() const { return m_url; }

private:
    std::string m_url;
};

}  // namespace usage_analytics
