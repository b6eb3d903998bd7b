// The in-place markup parser and the lazy attribute tables on any input.
#include "skinui/markup/SkinMarkup.h"

#include <cstddef>
#include <cstdint>
#include <cwchar>

namespace {

size_t Walk(SkinUI::CSkinMarkupNode node, int depth) {
    size_t sum = 0;
    for (; node.IsValid() && depth < 1000; node = node.GetSibling()) {
        sum += std::wcslen(node.GetName()) + std::wcslen(node.GetValue());
        for (int i = 0; i <= node.GetAttributeCount(); ++i)
            sum += std::wcslen(node.GetAttributeName(i)) + std::wcslen(node.GetAttributeValue(i));
        sum += std::wcslen(node.GetAttributeValue(L"name"));
        sum += Walk(node.GetChild(), depth + 1);
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SkinUI::CSkinMarkup doc;
    // The first byte picks the encoding path; the rest is the document.
    const int encoding = size ? data[0] % 3 : 0;
    if (doc.LoadFromMem({data + (size ? 1 : 0), size ? size - 1 : 0}, encoding)) {
        volatile size_t sink = Walk(doc.GetRoot(), 0);
        (void)sink;
    } else {
        volatile size_t sink = doc.GetLastErrorMessage().size() + doc.GetLastErrorLocation().size();
        (void)sink;
    }
    return 0;
}
