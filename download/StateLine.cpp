/*
 * Reports the outcome that a "State=" value names, for both the package and the uninstaller
 * parsers.
 */
#include "download/StateLine.h"

#include "download/StatusLine.h"

#include <string>

int ReportStateLine(std::wstring_view value, const StageCallback& callback, int32_t successCode, int32_t failCode,
                    const wchar_t* failText) {
    // Trimmed first, so "Success\r" still counts; the comparison is case-sensitive.
    const std::wstring state = download::StatusLine::Trimmed(value);
    if (state == L"Success") {
        callback(successCode, 0.0, L"");
        return 1;
    }
    if (state == L"Fail") {
        callback(failCode, 0.0, failText);
        return 1000;
    }
    return 0;
}
