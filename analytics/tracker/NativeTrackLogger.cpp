#include "analytics/tracker/NativeTrackLogger.h"

namespace tarvo::tracking {

NativeTrackLogger::NativeTrackLogger(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_file.open(path, std::ios::app | std::ios::binary);
}

bool NativeTrackLogger::isOpen() const {
    std::lock_guard lock(m_mutex);
    return m_file.is_open();
}

}  // namespace tarvo::tracking
