#pragma once
// The tracker's log channel. The track-log file is created and held open for
// the tracker's lifetime; no line format is defined for it yet, so nothing
// writes to it.
namespace tarvo::tracking {

class TrackLogger {
public:
    virtual ~TrackLogger() = default;
    virtual bool isOpen() const = 0;
};

}  // namespace tarvo::tracking
