/*
 * Reads the leading integer of a profile value by the wrap-around rules the header describes.
 */
#include "platform/common/ProfileInt.h"

#include <climits>

namespace platform::profile {

int IntFromText(std::wstring_view value) {
    size_t i = 0;
    while (i < value.size() && (value[i] == L' ' || value[i] == L'\t')) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == L'-' || value[i] == L'+')) negative = value[i++] == L'-';
    long long n = 0;
    for (; i < value.size() && value[i] >= L'0' && value[i] <= L'9'; ++i) {
        n = n * 10 + (value[i] - L'0');
        // The clamp keeps n small enough that n * 10 cannot overflow; for example, "4294967296"
        // stops at 4294967295.
        if (n > static_cast<long long>(UINT_MAX)) n = static_cast<long long>(UINT_MAX);
    }
    // Negation and the unsigned cast wrap: "4294967295" and "-1" both give -1.
    return static_cast<int>(static_cast<unsigned>(negative ? -n : n));
}

}  // namespace platform::profile
