// The engine's shared libcurl pieces: the once-a-second progress throttle.
#include "download/ProgressThrottle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ProgressThrottle, LetsOneReportThroughPerSecondOfTheClock) {
    struct Step {
        int64_t now;
        bool due;
    };
    const std::vector<Step> steps = {
        {1000, true}, {1000, false}, {1001, true}, {1001, false},
        {1003, true},                 // seconds without a report do not add up
        {990, false}, {1003, false},  // a clock set back stays silent until it passes the last report
        {1004, true},
    };
    download::ProgressThrottle throttle;
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(throttle.Due(steps[i].now), steps[i].due) << "step " << i << " at " << steps[i].now;
    }
}

}  // namespace
