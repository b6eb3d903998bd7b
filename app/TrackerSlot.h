#pragma once
// The process-wide tracker slot: one shared owner of the analytics tracker,
// empty until StartTracker and again after StopTracker.
//
// Written on the user-interface thread during start-up (before any worker
// exists) and after the main window has closed; read by the tracking
// functions on any thread, including a crashing one. The slot itself is
// never destroyed, so a tracker that was not stopped is simply abandoned at
// exit: nothing is sent then, and no static-destruction order can bite.
#include <memory>

#include "analytics/tracker/TvTracker.h"

namespace app {

// The current tracker, or null. The returned owner keeps it alive for the call.
std::shared_ptr<tarvo::tracking::TvTracker> CurrentTracker();
// Stores `tracker` and returns what the slot held before.
std::shared_ptr<tarvo::tracking::TvTracker> ExchangeTracker(std::shared_ptr<tarvo::tracking::TvTracker> tracker);

}  // namespace app
