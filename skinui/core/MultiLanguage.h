#pragma once
// Process-wide texts registered by "MultiLanguage" elements; every "%{n}" in
// a drawn text is replaced by text n (left as written when n is unknown).
// Guarded by a lock.
#include <string>
#include <string_view>

namespace SkinUI {

void SetMultiLanguageText(int id, std::wstring_view text);
void ClearMultiLanguageTexts();
// `text` itself when it holds no "%{" (no allocation on the common path).
std::wstring ApplyMultiLanguage(std::wstring_view text);
bool NeedsMultiLanguage(std::wstring_view text);

}  // namespace SkinUI
