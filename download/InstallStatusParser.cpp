/*
 * Turns one block of the package's output into install events and product information, a line at a
 * time. Each line is matched against the keys by prefix, its value is read with the StatusLine
 * helpers, and the result goes out through the callback; a line matching no key is ignored. Only
 * the "Encode=" and "InstallVersion=" lines write to the state, which outlives the block.
 */
#include "download/InstallStatusParser.h"

#include "download/StageCallback.h"
#include "download/StateLine.h"
#include "download/StatusLine.h"

#include <string>

namespace {

// The text is the value up to the end of its line, carriage return included; the number is always
// 0.0.
void SendText(const StageCallback& callback, int32_t code, std::wstring_view value) {
    callback(code, 0.0, download::StatusLine::ToEnd(value));
}

// "%d" read as the event's value: an unsigned 32-bit number, 0 when unreadable.
double UnsignedValue(std::wstring_view value) {
    const auto n = download::StatusLine::Integer(value);
    // A negative number wraps through the unsigned cast: "-1" gives 4294967295.0.
    return n ? static_cast<double>(static_cast<uint32_t>(*n)) : 0.0;
}

double StartupStyle(const std::wstring& style) {
    if (style == L"AutoStartup") return 1.0;
    if (style == L"UserStartup") return 2.0;
    return 0.0;  // "NonStartup" and anything unknown
}

// An unknown name falls through to the number read: "UTF-8" has no leading digits and gives 0.
uint32_t CodePage(const std::wstring& encode) {
    if (encode == L"UTF8") return 65001;
    if (encode == L"ACP") return 0;
    const auto n = download::StatusLine::Integer(encode);
    return n ? static_cast<uint32_t>(*n) : 0;
}

// "%d.%d.%d": stores each number that could be read, in order.
void ReadVersion(std::wstring_view value, std::array<int32_t, 3>& version) {
    // Stops at the first piece that is not a number or has no dot after it, and leaves later
    // elements as they were: "2.5" sets two of them and keeps the third from an earlier line or
    // its 0.
    for (size_t i = 0; i < version.size(); ++i) {
        const auto n = download::StatusLine::Integer(value);
        if (!n) return;
        version[i] = *n;
        const auto rest = download::StatusLine::AfterInteger(value, L'.');
        if (!rest) return;
        value = *rest;
    }
}

}  // namespace

int ParseInstallStatus(std::wstring_view block, const StageCallback& callback, InstallStatusState& state) {
    int result = 0;
    for (std::wstring_view line : download::StatusLine::SplitLines(block)) {
        std::wstring_view v;
        // Keys match case-sensitively at the start of the line. None is a prefix of another, so
        // the order of the tests never changes which key matches.
        if (download::StatusLine::Take(line, L"Progress=", v)) {
            callback(IST_CODE_PROGRESS, download::StatusLine::Number(v), L"");
        } else if (download::StatusLine::Take(line, L"InstPath=", v)) {
            SendText(callback, IST_INFO_INST_PATH, v);
        } else if (download::StatusLine::Take(line, L"State=", v)) {
            // Only a recognised state overwrites the result, so an unknown one leaves an earlier
            // outcome standing.
            if (const int outcome = ReportStateLine(v, callback, IST_CODE_SUCCESS, IST_CODE_FAIL, L"安装包安装失败")) {
                result = outcome;
            }
        } else if (download::StatusLine::Take(line, L"InstallVersion=", v)) {
            ReadVersion(v, state.version);
        } else if (download::StatusLine::Take(line, L"ExePath=", v) ||
                   download::StatusLine::Take(line, L"StartExe=", v)) {
            SendText(callback, IST_INFO_EXE_PATH, v);
        } else if (download::StatusLine::Take(line, L"UninstExePath=", v) ||
                   download::StatusLine::Take(line, L"UninstExe=", v)) {
            SendText(callback, IST_INFO_UNINST_EXE, v);
        } else if (download::StatusLine::Take(line, L"UninstEp=", v)) {
            SendText(callback, IST_INFO_UNINST_EP, v);
        } else if (download::StatusLine::Take(line, L"Error=", v)) {
            // Unlike "State=Fail", this sends the package's own text, with 1000.0 as the value.
            callback(IST_CODE_FAIL, 1000.0, download::StatusLine::ToEnd(v));
            result = 1000;
        } else if (download::StatusLine::Take(line, L"TopShowDetention=", v)) {
            callback(IST_INFO_TOP_SHOW_DETENTION, UnsignedValue(v), L"");
        } else if (download::StatusLine::Take(line, L"FinsihCloseDetention=", v)) {
            callback(IST_INFO_FINISH_CLOSE_DETENTION, UnsignedValue(v), L"");
        } else if (download::StatusLine::Take(line, L"StartUrl=", v)) {
            SendText(callback, IST_INFO_START_URL, v);
        } else if (download::StatusLine::Take(line, L"StartupStyle=", v)) {
            callback(IST_INFO_STARTUP_STYLE, StartupStyle(download::StatusLine::Trimmed(v)), L"");
        } else if (download::StatusLine::Take(line, L"Encode=", v)) {
            state.codePage = CodePage(download::StatusLine::Trimmed(v));
        } else if (download::StatusLine::Take(line, L"Message=", v)) {
            SendText(callback, IST_INFO_MESSAGE, v);
        }
    }
    return result;
}
