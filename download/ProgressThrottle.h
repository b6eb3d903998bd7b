#pragma once
// Lets progress reports through at most once per second of the wall clock:
// one whenever the clock's second has moved past that of the last one let
// through. A clock set back lets nothing through until it passes that second
// again, so a change of the system time never brings a burst of reports.
//
// Not synchronised: an owner whose transfers run on several threads asks it
// under its own lock.
#include <cstdint>
#include <ctime>

namespace download {

class ProgressThrottle {
public:
    [[nodiscard]] bool Due() { return Due(static_cast<int64_t>(std::time(nullptr))); }
    [[nodiscard]] bool Due(int64_t nowSeconds) {
        if (nowSeconds <= m_last) return false;
        m_last = nowSeconds;
        return true;
    }

private:
    int64_t m_last = 0;
};

}  // namespace download
