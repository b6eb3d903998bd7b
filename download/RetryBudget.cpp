/*
 * Charges failed attempts against a point budget and repeats an attempt while points remain,
 * pausing between tries.
 */
#include "download/RetryBudget.h"

#include "platform/Curl.h"

namespace download {

bool RetryBudget::Charge(int32_t result) {
    // With AfterCharge, 12 points and a cost of 2, the sixth failure leaves 0 points and ends the
    // retries.
    const int cost = result == CURLE_PARTIAL_FILE ? m_partialCost : m_failureCost;
    if (m_test == Test::BeforeCharge) {
        if (m_points <= 0) return false;
        m_points -= cost;
        return true;
    }
    m_points -= cost;
    return m_points > 0;
}

std::optional<int32_t> RetryBudget::Run(StageTask& task, std::chrono::milliseconds pause,
                                        const std::function<int32_t()>& attempt,
                                        const std::function<void(int32_t)>& beforePause) const {
    RetryBudget budget = *this;
    int32_t result = attempt();
    while (result != 0) {
        // Cancellation is checked before charging, so a cancelled run reports nothing rather than
        // its last failure.
        if (task.Cancelled()) return std::nullopt;
        if (!budget.Charge(result)) return result;
        if (beforePause) beforePause(result);
        if (!task.Pause(pause)) return std::nullopt;
        result = attempt();
    }
    return result;
}

}  // namespace download
