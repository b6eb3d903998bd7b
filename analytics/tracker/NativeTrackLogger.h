#pragma once
// Opens the track-log file (created empty when missing, never truncated)
// and keeps it open, under its own lock, until destroyed.
// Owner: TvTrackerImpl. Thread: any.
#include <fstream>
#include <mutex>
#include <string>

#include "analytics/tracker/TrackLogger.h"

namespace tarvo::tracking {

class NativeTrackLogger : public TrackLogger {
public:
    explicit NativeTrackLogger(const std::string& path);
    bool isOpen() const override;

private:
    mutable std::mutex m_mutex;
    std::ofstream m_file;
};

}  // namespace tarvo::tracking
