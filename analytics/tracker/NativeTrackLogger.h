#pragma once
// Opens the track-log file (created empty when missing, never truncated)
// and keeps it open, under its own lock, until destroyed.
// Owner: TvTrackerImpl. Thread: any.
#include <string>

#include "analytics/tracker/TrackLogger.h"
#include "platform/File.h"
#include "platform/Mutex.h"

namespace tarvo::tracking {

class NativeTrackLogger : public TrackLogger {
public:
    // `path` is UTF-8; it reaches the system as a wide path, so a folder
    // named in any language opens.
    explicit NativeTrackLogger(const std::string& path);
    bool isOpen() const override;

private:
    mutable platform::Mutex m_mutex;
    platform::File m_file ZX_GUARDED_BY(m_mutex);
};

}  // namespace tarvo::tracking
