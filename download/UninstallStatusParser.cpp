#include "download/UninstallStatusParser.h"

#include "download/StageCallback.h"
#include "download/StatusLine.h"

#include <string>

int ParseUninstallStatus(std::wstring_view block, const StageCallback& callback, uint32_t& codePage) {
    int result = 0;
    for (std::wstring_view line : StatusLine::SplitLines(block)) {
        std::wstring_view v;
        if (StatusLine::Take(line, L"Progress=", v)) {
            callback(UNIST_CODE_PROGRESS, StatusLine::Number(v), L"");
        } else if (StatusLine::Take(line, L"Error=", v)) {
            callback(UNIST_CODE_ERROR, 0.0, StatusLine::ToEnd(v));
            result = 1000;
        } else if (StatusLine::Take(line, L"State=", v)) {
            const std::wstring state = StatusLine::Trimmed(v);
            if (state == L"Success") {
                callback(UNIST_CODE_SUCCESS, 0.0, L"");
                result = 1;
            } else if (state == L"Fail") {
                callback(UNIST_CODE_ERROR, 0.0, L"安装包卸载失败");
                result = 1000;
            }
        } else if (StatusLine::Take(line, L"Encode=", v)) {
            codePage = StatusLine::Trimmed(v) == L"UTF8" ? 65001u : 0u;
        }
    }
    return result;
}
