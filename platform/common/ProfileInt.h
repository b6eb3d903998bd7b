#pragma once
// How both builds read an integer from a profile value, as the system's
// profile-integer function does.
#include <string_view>

namespace platform::profile {

// Leading blanks skipped, an optional sign, then the leading decimal digits
// (0 when there are none); the magnitude stops at UINT_MAX and the result
// wraps to 32 bits as the system function's unsigned result does.
int IntFromText(std::wstring_view value);

}  // namespace platform::profile
