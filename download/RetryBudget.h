#pragma once
// How often a downloader tries again: a budget of points from which every
// failed attempt pays, a partial transfer (code 18, which resumes where it
// stopped) less than any other failure. Attempts are separated by a pause
// that cancellation cuts short.
//
// Each downloader keeps its own figures: the single-stream one tests the
// budget after paying (12 points, 1 or 2: 6 attempts, 12 for nothing but
// partial transfers), a range of the multi-part one before paying (7 and 13
// attempts), the system downloader has three attempts.
#include "download/StageTask.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace download {

class RetryBudget {
public:
    enum class Test {
        AfterCharge,   // another attempt while the points left are above 0
        BeforeCharge,  // another attempt while the points were above 0 before paying
    };

    constexpr RetryBudget(int points, int partialCost, int failureCost, Test test)
        : m_points(points), m_partialCost(partialCost), m_failureCost(failureCost), m_test(test) {}

    // Pays for the failed attempt that ended with `result`; false when no
    // further attempt may follow.
    bool Charge(int32_t result);

    // Runs `attempt` until it returns 0 or the budget is spent, waiting
    // `pause` on `task` between attempts; `beforePause` sees every result
    // that is tried again. Returns the last result, or nothing when the task
    // was cancelled. Spends a copy: the budget can be run again.
    [[nodiscard]] std::optional<int32_t> Run(StageTask& task, std::chrono::milliseconds pause,
                                             const std::function<int32_t()>& attempt,
                                             const std::function<void(int32_t)>& beforePause) const;

private:
    int m_points;
    int m_partialCost;
    int m_failureCost;
    Test m_test;
};

}  // namespace download
