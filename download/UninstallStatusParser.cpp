/*
 * Turns one block of uninstaller output into stage events. Each line is matched against the
 * prefixes in order, and lines matching none are ignored. The return value is the outcome, and the
 * code page carries over to later blocks.
 */
#include "download/UninstallStatusParser.h"

#include "download/StageCallback.h"
#include "download/StateLine.h"
#include "download/StatusLine.h"

#include <string>

int ParseUninstallStatus(std::wstring_view block, const StageCallback& callback, uint32_t& codePage) {
    int result = 0;
    for (std::wstring_view line : download::StatusLine::SplitLines(block)) {
        std::wstring_view v;
        if (download::StatusLine::Take(line, L"Progress=", v)) {
            callback(UNIST_CODE_PROGRESS, download::StatusLine::Number(v), L"");
        } else if (download::StatusLine::Take(line, L"Error=", v)) {
            callback(UNIST_CODE_ERROR, 0.0, download::StatusLine::ToEnd(v));
            // A later outcome line overwrites this one, so the result comes from the last outcome
            // line.
            result = 1000;
        } else if (download::StatusLine::Take(line, L"State=", v)) {
            // A zero return (a non-outcome state) leaves the earlier result in place.
            if (const int outcome =
                    ReportStateLine(v, callback, UNIST_CODE_SUCCESS, UNIST_CODE_ERROR, L"安装包卸载失败")) {
                result = outcome;
            }
        } else if (download::StatusLine::Take(line, L"Encode=", v)) {
            // Only the exact trimmed value UTF8 selects 65001; any other value falls back to 0.
            codePage = download::StatusLine::Trimmed(v) == L"UTF8" ? 65001u : 0u;
        }
    }
    return result;
}
