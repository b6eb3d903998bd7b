// The Windows-rule splitter and the switch map on arbitrary text; quoting
// any split result must give the same arguments back.
#include "platform/CommandLine.h"
#include "platform/Text.h"
#include "utils/CommandLine.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring line = platform::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto args = platform::SplitCommandLine(line);
    const Utils::CommandLine map(line);
    (void)map.Integer(L"-downloadtype", 0);
    (void)map.Real(L"-downloadscale", 0.7);
    // The program name cannot carry quotes or start with a space; the
    // round trip only holds for names the quoting can express.
    if (!args.empty() && args[0].find(L'"') == std::wstring::npos && !args[0].empty() &&
        args[0].find_first_of(L" \t\r\n") == std::wstring::npos) {
        if (platform::SplitCommandLine(platform::JoinCommandLine(args)) != args) std::abort();
    }
    return 0;
}
