/*
 * Encodes a batch and posts it once through a fresh CollectorRequest with a three-second limit,
 * counting only status 200 as delivered.
 */
#include "analytics/collector/BatchSender.h"

#include "analytics/collector/BatchEncoding.h"
#include "analytics/collector/CollectorRequest.h"
#include "analytics/collector/Diagnostics.h"

namespace usage_analytics {

bool BatchSender::Send(const std::string& batchText) {
    std::optional<std::string> body = EncodeBatchBody(batchText);
    if (!body) return false;
    const CollectorResponse response = CollectorRequest(m_url, std::move(*body), kTimeoutSeconds).Perform();
    if (response.status == 200) return true;
    // The body here is the server's reply, libcurl's error text or an exception's text.
    WriteDiagnostic("TvAnalytics SDK send failed: " + response.body);
    return false;
}

}  // namespace usage_analytics
