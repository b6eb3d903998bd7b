/*
 * Checks by recursive descent that a whole text is one JSON object, moving the cursor m_pos
 * forward through Take, Word and the scanning helpers without building any value. Object and Value
 * call each other and carry a depth that object nesting may not exceed. IsJsonObjectText then
 * requires the cursor to rest at the end, so trailing bytes also fail.
 */
#include "analytics/collector/JsonSyntax.h"

namespace usage_analytics {
namespace {

class SyntaxCheck {
public:
    explicit SyntaxCheck(std::string_view text) : m_text(text) {}

    bool Object(int depth) {
        // Whitespace is never skipped, so only compact text like ToJson output passes: {"a":1} is
        // accepted and { "a":1} is not.
        if (depth > kMaxDepth || !Take('{')) return false;
        if (Take('}')) return true;
        do {
            if (!String() || !Take(':') || !Value(depth)) return false;
        } while (Take(','));
        return Take('}');
    }
    bool AtEnd() const { return m_pos == m_text.size(); }

private:
    static constexpr int kMaxDepth = 32;

    bool Take(char c) {
        if (m_pos < m_text.size() && m_text[m_pos] == c) return ++m_pos, true;
        return false;
    }
    bool Peek(char c) const { return m_pos < m_text.size() && m_text[m_pos] == c; }
    bool Word(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word) return false;
        m_pos += word.size();
        return true;
    }
    bool String() {
        if (!Take('"')) return false;
        while (m_pos < m_text.size()) {
            // Any byte other than a quote or backslash is taken as it is, raw control and
            // non-ASCII bytes included.
            const char c = m_text[m_pos++];
            if (c == '"') return true;
            if (c == '\\') {
                if (m_pos >= m_text.size()) return false;
                const char e = m_text[m_pos++];
                if (e == 'u') {
                    for (int i = 0; i < 4; ++i, ++m_pos) {
                        if (m_pos >= m_text.size()) return false;
                        const char h = m_text[m_pos];
                        if (!((h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F'))) return false;
                    }
                } else if (std::string_view("bfnrt\"\\/").find(e) == std::string_view::npos) {
                    return false;
                }
            }
        }
        return false;
    }
    bool Digits() {
        const size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') ++m_pos;
        return m_pos > start;
    }
    bool Number() {
        // A number is an optional minus and then at least one digit; a fraction or exponent needs
        // digits after its marker, so "1." and "1e+" fail.
        Take('-');
        if (!Digits()) return false;
        if (Take('.') && !Digits()) return false;
        if (Take('e') || Take('E')) {
            if (!Take('+')) Take('-');
            if (!Digits()) return false;
        }
        return true;
    }
    bool Value(int depth) {
        // Each array level and each nested object raises the depth by one; for example, {"a":[{}]}
        // reaches Object at depth 2.
        if (Peek('{')) return Object(depth + 1);
        if (Peek('"')) return String();
        if (Take('[')) {
            if (Take(']')) return true;
            do {
                if (!Value(depth + 1)) return false;
            } while (Take(','));
            return Take(']');
        }
        if (Word("true") || Word("false") || Word("null")) return true;
        return Number();
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

}  // namespace

bool IsJsonObjectText(std::string_view text) {
    SyntaxCheck check(text);
    return check.Object(0) && check.AtEnd();
}

}  // namespace usage_analytics
