// Checks, for arbitrary bytes, that
// - IsValidUtf8 agrees with an independent code-point decoder,
// - a serialised string is one well-formed JSON string that decodes back to
//   the original bytes,
// - SetString stores exactly the values the rules allow,
// - the staged-line check never crashes and accepts every record we write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "analytics/collector/Checks.h"
#include "analytics/collector/Diagnostics.h"
#include "analytics/collector/JsonSyntax.h"
#include "analytics/collector/JsonText.h"
#include "analytics/collector/PropertiesNode.h"

namespace {

// Decodes code points the textbook way and applies the collector's rules:
// shortest form, no surrogates, at most U+10FFFF, and of the ASCII controls
// only tab, line feed and carriage return.
bool ReferenceUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        size_t n = 0;
        if (b < 0x80) cp = b, n = 1;
        else if ((b & 0xE0) == 0xC0) cp = b & 0x1F, n = 2;
        else if ((b & 0xF0) == 0xE0) cp = b & 0x0F, n = 3;
        else if ((b & 0xF8) == 0xF0) cp = b & 0x07, n = 4;
        else return false;
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (n == 1 && !(cp == 0x09 || cp == 0x0A || cp == 0x0D || (cp >= 0x20 && cp <= 0x7E))) return false;
        i += n;
    }
    return true;
}

// Undoes the seven escapes; false when the text is not one quoted string.
bool Unquote(const std::string& quoted, std::string& out) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '"') return false;  // an unescaped quote inside
        if (c == '\\') {
            if (i + 2 >= quoted.size()) return false;
            switch (quoted[++i]) {
            case 'b': c = '\b'; break;
            case 't': c = '\t'; break;
            case 'n': c = '\n'; break;
            case 'f': c = '\f'; break;
            case 'r': c = '\r'; break;
            case '"': c = '"'; break;
            case '\\': c = '\\'; break;
            default: return false;
            }
        }
        out += c;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    usage_analytics::SetDiagnosticSink([](std::string_view) {});  // rejected values are expected here
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const bool valid = usage_analytics::IsValidUtf8(bytes);
    if (valid != ReferenceUtf8(bytes)) std::abort();

    std::string quoted;
    usage_analytics::AppendJsonString(quoted, bytes);
    std::string back;
    if (!Unquote(quoted, back) || back != bytes) std::abort();
    if (!usage_analytics::IsJsonObjectText("{\"k\":" + quoted + "}")) std::abort();

    usage_analytics::PropertiesNode node;
    node.SetString("k", bytes);
    const bool stored = node.Find("k") != nullptr;
    if (stored != (valid && bytes.size() <= usage_analytics::kMaxStringValueLength)) std::abort();
    if (stored && !usage_analytics::IsJsonObjectText(node.ToJson())) std::abort();

    (void)usage_analytics::IsJsonObjectText(bytes);  // must not crash on anything read from disk
    return 0;
}
