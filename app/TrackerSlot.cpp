/*
 * The tracker lives in an atomic shared_ptr, so any thread can load or swap a whole owner without
 * locks.
 */
#include "app/TrackerSlot.h"

#include <atomic>

namespace app {
namespace {

using Slot = std::atomic<std::shared_ptr<tarvo::tracking::TvTracker>>;

Slot& TheSlot() {
    static Slot* slot = new Slot();  // intentionally never destroyed (see the header)
    return *slot;
}

}  // namespace

std::shared_ptr<tarvo::tracking::TvTracker> CurrentTracker() { return TheSlot().load(); }

std::shared_ptr<tarvo::tracking::TvTracker> ExchangeTracker(std::shared_ptr<tarvo::tracking::TvTracker> tracker) {
    return TheSlot().exchange(std::move(tracker));
}

}  // namespace app
