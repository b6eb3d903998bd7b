/*
 * Makes a new GUID and renders it as 32 hexadecimal characters.
 */
#include "utils/Guid.h"

#include "platform/Guid.h"
#include "utils/Format.h"

namespace Utils {

std::wstring NewGuidString() {
    platform::Guid g;
    platform::CreateGuid(g);  // all zeros on failure
    // The 16-bit and 8-bit fields are widened to unsigned so they reach the variadic call as the
    // int-sized values %X reads. The field widths 8, 4, 4 and eight times 2 add up to 32
    // characters.
    return FormatString(L"%08X%04X%04x%02X%02X%02X%02X%02X%02X%02X%02X", g.data1, unsigned{g.data2}, unsigned{g.data3},
                        unsigned{g.data4[0]}, unsigned{g.data4[1]}, unsigned{g.data4[2]}, unsigned{g.data4[3]},
                        unsigned{g.data4[4]}, unsigned{g.data4[5]}, unsigned{g.data4[6]}, unsigned{g.data4[7]});
}

}  // namespace Utils
