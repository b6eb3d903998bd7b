#pragma once
// Anonymous user ids: a GUID in upper-case 8-4-4-4-12 form. After ten failed
// GUID requests in a row, a fallback from a process-wide Mersenne Twister
// (default seed) in the form "%x%x-%x-%x-%x-%x%x%x". Thread-safe.
#include <functional>
#include <string>

#include "platform/Guid.h"

namespace tarvo::tracking {

std::string NewDistinctId();
// The same with the GUID source of the caller's choice (tests).
std::string NewDistinctId(const std::function<bool(platform::Guid&)>& createGuid);
std::string FormatGuid(const platform::Guid& guid);

}  // namespace tarvo::tracking
