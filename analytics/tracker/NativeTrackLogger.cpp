/*
 * Opens the given log file for appending at construction and reports whether it opened, touching
 * the file only under the object's mutex.
 */
#include "analytics/tracker/NativeTrackLogger.h"

#include "platform/Text.h"

namespace tarvo::tracking {

NativeTrackLogger::NativeTrackLogger(const std::string& path) {
    platform::MutexLock lock(m_mutex);
    m_file.Open(platform::Utf8ToWide(path), platform::File::Mode::Append);
}

bool NativeTrackLogger::isOpen() const {
    platform::MutexLock lock(m_mutex);
    return m_file.IsOpen();
}

}  // namespace tarvo::tracking
