#pragma once
#include <cstdint>
#include <string>

namespace Utils {

// Free-space check for the folder an installation goes to. The counters keep
// the last successful check.
class HardDiskManager {
public:
    virtual ~HardDiskManager() = default;

    // Logs and returns false on failure, leaving the counters unchanged.
    bool CheckFreeSpace(const std::wstring& folder);

    uint64_t m_freeBytesAvailable = 0;
    uint64_t m_totalBytes = 0;
    uint64_t m_totalFreeBytes = 0;
};

}  // namespace Utils
