/*
 * Keeps a process-wide table from numeric id to text behind one mutex, and replaces "%{n}"
 * placeholders with texts from it. Setting, clearing and replacing each take the lock, so texts
 * can be registered while drawn texts are read.
 */
#include "skinui/core/MultiLanguage.h"

#include <map>
#include <mutex>

namespace SkinUI {
namespace {

struct Texts {
    std::mutex lock;
    std::map<int, std::wstring> byId;
};
Texts& TheTexts()
{
    static Texts texts;
    return texts;
}

}  // namespace

void SetMultiLanguageText(int id, std::wstring_view text)
{
    Texts& t = TheTexts();
    std::lock_guard guard(t.lock);
    t.byId[id] = text;
}

void ClearMultiLanguageTexts()
{
    Texts& t = TheTexts();
    std::lock_guard guard(t.lock);
    t.byId.clear();
}

bool NeedsMultiLanguage(std::wstring_view text) { return text.find(L"%{") != std::wstring_view::npos; }

std::wstring ApplyMultiLanguage(std::wstring_view text)
{
    if (!NeedsMultiLanguage(text)) return std::wstring(text);
    Texts& t = TheTexts();
    std::lock_guard guard(t.lock);
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, L"%{") == 0) {
            size_t j = i + 2;
            long long n = 0;
            // Reads the decimal id after "%{". For example, "%{12}x" leaves n at 12 and j on the
            // '}'.
            while (j < text.size() && text[j] >= L'0' && text[j] <= L'9' && n < 1000000000)
                n = n * 10 + (text[j++] - L'0');
            // A placeholder needs at least one digit and a closing brace, and its id must be
            // registered. Otherwise its '%' is copied as plain text, and scanning goes on one
            // character at a time.
            if (j > i + 2 && j < text.size() && text[j] == L'}') {
                auto it = t.byId.find(static_cast<int>(n));
                if (it != t.byId.end()) {
                    out += it->second;
                    i = j + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

}  // namespace SkinUI
