/*
 * Queries the free and total space of a folder's volume and keeps the results in the manager's
 * counters.
 */
#include "utils/HardDiskManager.h"

#include "platform/FileSystem.h"
#include "utils/Log.h"

namespace Utils {

bool HardDiskManager::CheckFreeSpace(const std::wstring& folder) {
    platform::DiskSpace space;
    long error = 0;
    if (!platform::GetDiskFreeSpace(folder, space, error)) {
        ::Utils::LogAt("Utils::HardDiskManager::CheckFreeSpace", __LINE__, false,
                       L"HardDiskManager::CheckFreeSpace FAIL code=%ld\r\n", error);
        return false;
    }
    // All three counters are copied together, so they always come from the same successful check.
    m_freeBytesAvailable = space.freeBytesAvailable;
    m_totalBytes = space.totalBytes;
    m_totalFreeBytes = space.totalFreeBytes;
    return true;
}

}  // namespace Utils
