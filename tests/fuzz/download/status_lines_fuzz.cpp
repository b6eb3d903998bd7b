// The package's and the uninstaller's status-line parsers on any output, fed
// as the runners feed them: blocks of at most one read, cut at the first zero
// byte, decoded with the code page that the earlier blocks chose. Checks that
// only the events of each vocabulary are sent, that texts stay within the
// value limit, and that a block's result is its last outcome event.
#include "download/ChildOutput.h"
#include "download/InstallStatusParser.h"
#include "download/StageCallback.h"
#include "download/StatusLine.h"
#include "download/UninstallStatusParser.h"
#include "utils/Convert.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Follows one block's events: aborts on a code outside `codes` or an
// overlong text, and remembers the last outcome (`success` or `fail`).
struct BlockCheck {
    std::vector<int32_t> codes;
    int32_t success;
    int32_t fail;
    int lastOutcome = 0;

    StageCallback Callback() {
        return [this](int32_t code, double, const std::wstring& text) {
            if (std::find(codes.begin(), codes.end(), code) == codes.end()) std::abort();
            if (text.size() > download::StatusLine::kMaxValueChars) std::abort();
            if (code == success) lastOutcome = 1;
            if (code == fail) lastOutcome = 1000;
        };
    }
};

std::string_view UpToZero(std::string_view bytes) {
    const void* zero = std::memchr(bytes.data(), 0, bytes.size());
    return zero ? bytes.substr(0, static_cast<const char*>(zero) - bytes.data()) : bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view output(reinterpret_cast<const char*>(data), size);
    InstallStatusState install;
    uint32_t uninstallCodePage = 0;
    for (size_t at = 0; at < output.size(); at += download::ChildOutput::kBlockBytes) {
        const std::string_view block = UpToZero(output.substr(at, download::ChildOutput::kBlockBytes));

        BlockCheck installCheck{
            {IST_CODE_PROGRESS, IST_CODE_SUCCESS, IST_CODE_FAIL, IST_INFO_INST_PATH, IST_INFO_EXE_PATH,
             IST_INFO_UNINST_EXE, IST_INFO_UNINST_EP, IST_INFO_START_URL, IST_INFO_STARTUP_STYLE,
             IST_INFO_TOP_SHOW_DETENTION, IST_INFO_FINISH_CLOSE_DETENTION, IST_INFO_MESSAGE},
            IST_CODE_SUCCESS,
            IST_CODE_FAIL};
        const int installed =
            ParseInstallStatus(Utils::ToWide(block, install.codePage), installCheck.Callback(), install);
        if (installed != installCheck.lastOutcome) std::abort();

        BlockCheck uninstallCheck{
            {UNIST_CODE_PROGRESS, UNIST_CODE_SUCCESS, UNIST_CODE_ERROR}, UNIST_CODE_SUCCESS, UNIST_CODE_ERROR};
        const int uninstalled =
            ParseUninstallStatus(Utils::ToWide(block, uninstallCodePage), uninstallCheck.Callback(), uninstallCodePage);
        if (uninstalled != uninstallCheck.lastOutcome) std::abort();
        if (uninstallCodePage != 0 && uninstallCodePage != 65001) std::abort();
    }
    return 0;
}
