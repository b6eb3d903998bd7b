#pragma once
// Where one byte range of the multi-part downloader stands, and the value a
// range that did not finish is reported with (the value of 1005 and 1004,
// which is also what the range's retry budget is charged by).
#include <cstdint>

namespace download {

enum class RangeState {
    ToFetch,     // not fetched yet, or being fetched
    NoPartFile,  // its part file could not be opened, or no thread took it
    Done,        // every byte of the range is in its part file
    Failed,      // the last attempt ended with a libcurl code
};

// Reported when a part file could not be opened or the parts not joined.
inline constexpr int32_t kPartFileFailure = -2;

// 0 for a finished range, libcurl's code for a failed one, kPartFileFailure,
// or -1 for a range that was never fetched.
[[nodiscard]] constexpr int32_t RangeValue(RangeState state, int32_t curlCode) {
    switch (state) {
    case RangeState::Done: return 0;
    case RangeState::Failed: return curlCode;
    case RangeState::NoPartFile: return kPartFileFailure;
    case RangeState::ToFetch: break;
    }
    return -1;
}

}  // namespace download
