/*
 * Parses JSON text into a testjson::Value tree with a recursive-descent Parser that moves one
 * cursor through a borrowed string. Parse builds the parser and calls ParseDocument, which reads
 * one value and then requires that only whitespace remains. ParseValue looks at the first
 * character and hands off to the object, array, string, literal or number branch; objects and
 * arrays recurse through ParseSequence, one level deeper each time. Object members are kept in a
 * vector in source order, so duplicate keys survive. Get therefore returns the first match.
 */
#include "JsonValue.h"

#include <cstdlib>

namespace testjson {
namespace {

class Parser {
public:
    // Holds a reference, so the text must outlive the parser; Parse meets this by using the parser
    // only inside the call.
    explicit Parser(const std::string& text) : m_text(text) {}

    // "1 2" fails here because the cursor stops at '2', not at the end.
    bool ParseDocument(Value& out) {
        SkipSpace();
        if (!ParseValue(out, 0)) return false;
        SkipSpace();
        return m_pos == m_text.size();
    }

private:
    // Only the four JSON whitespace characters are skipped; a form feed or a byte such as 0xA0
    // ends the run.
    void SkipSpace() {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r' || m_text[m_pos] == '\t'))
            ++m_pos;
    }
    // Advances only on an exact match. compare clamps the length at the end of the text, so a
    // truncated "tru" fails instead of reading past it.
    bool Literal(const char* word) {
        const std::string w(word);
        if (m_text.compare(m_pos, w.size(), w) != 0) return false;
        m_pos += w.size();
        return true;
    }
    // Writes a code point as 1 to 4 UTF-8 bytes; for example 0xE9 gives 0xC0|3 and 0x80|0x29,
    // which are the bytes C3 A9.
    static void AppendUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 63));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 63));
            out += char(0x80 | (cp & 63));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 63));
            out += char(0x80 | ((cp >> 6) & 63));
            out += char(0x80 | (cp & 63));
        }
    }
    // Reads exactly four hex digits, most significant first, so "00e9" yields 0xE9. It fails if
    // fewer than four characters remain.
    bool Hex4(uint32_t& out) {
        if (m_pos + 4 > m_text.size()) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            out <<= 4;
            if (c >= '0' && c <= '9') out |= uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f') out |= uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') out |= uint32_t(c - 'A' + 10);
            else return false;
        }
        return true;
    }
    bool ParseString(std::string& out) {
        // Precondition: the cursor is inside the text. ParseValue and the object lambda check this
        // before calling.
        if (m_text[m_pos] != '"') return false;
        ++m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"') return true;
            // Raw control characters must arrive escaped. Bytes from 0x80 upward are copied
            // unchanged.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size()) return false;
            const char e = m_text[m_pos++];
            switch (e) {
            case 'b': out += '\b'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'f': out += '\f'; break;
            case 'r': out += '\r'; break;
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'u': {
                uint32_t cp = 0;
                if (!Hex4(cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t low = 0;
                    if (!Literal("\\u") || !Hex4(low)) return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, cp);
                break;
            }
            default: return false;
            }
        }
        // Reaching the end of the text without a closing quote fails.
        return false;
    }
    // The comma-separated items after an opening bracket, up to `close`.
    template <typename ParseItem>
    bool ParseSequence(char close, ParseItem parseItem) {
        // Steps over the opening bracket, which the caller has already matched. An empty container
        // returns at once. Otherwise items must be separated by single commas, so a trailing comma
        // fails when parseItem meets the close character.
        ++m_pos;
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == close) return ++m_pos, true;
        while (true) {
            SkipSpace();
            if (!parseItem()) return false;
            SkipSpace();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == close) return ++m_pos, true;
            return false;
        }
    }
    bool ParseValue(Value& out, int depth) {
        // The top value is at depth 0, so a value nested at depth 65 fails. This bounds recursion
        // on deeply nested input.
        if (depth > 64 || m_pos >= m_text.size()) return false;
        const char c = m_text[m_pos];
        if (c == '{') {
            out.type = Value::Type::Object;
            // The lambda appends to out directly, and each member value is parsed one level
            // deeper.
            return ParseSequence('}', [&] {
                std::string key;
                if (m_pos >= m_text.size() || !ParseString(key)) return false;
                SkipSpace();
                if (m_pos >= m_text.size() || m_text[m_pos] != ':') return false;
                ++m_pos;
                SkipSpace();
                Value v;
                if (!ParseValue(v, depth + 1)) return false;
                out.members.emplace_back(std::move(key), std::move(v));
                return true;
            });
        }
        if (c == '[') {
            out.type = Value::Type::Array;
            return ParseSequence(']', [&] {
                Value v;
                if (!ParseValue(v, depth + 1)) return false;
                out.items.push_back(std::move(v));
                return true;
            });
        }
        if (c == '"') {
            out.type = Value::Type::String;
            return ParseString(out.text);
        }
        // The literals are matched before numbers. Trailing junk such as "nullx" is left for the
        // caller to reject at its next comma, close or end-of-text check.
        if (Literal("true")) return out.type = Value::Type::Bool, out.boolean = true, true;
        if (Literal("false")) return out.type = Value::Type::Bool, out.boolean = false, true;
        if (Literal("null")) return out.type = Value::Type::Null, true;
        // A number is the longest run of "+-0123456789.eE". strtod must consume the whole run, so
        // "1.2.3" and "1e" fail.
        const size_t start = m_pos;
        while (m_pos < m_text.size() && std::string("+-0123456789.eE").find(m_text[m_pos]) != std::string::npos)
            ++m_pos;
        if (start == m_pos) return false;
        out.type = Value::Type::Number;
        out.numberText = m_text.substr(start, m_pos - start);
        char* end = nullptr;
        out.number = std::strtod(out.numberText.c_str(), &end);
        return end == out.numberText.c_str() + out.numberText.size();
    }

    const std::string& m_text;
    size_t m_pos = 0;
};

}  // namespace

// A linear scan that returns the first member whose key matches. It returns null when there is no
// match, including for non-objects, whose members are empty.
const Value* Value::Get(const std::string& key) const {
    for (const auto& [k, v] : members)
        if (k == key) return &v;
    return nullptr;
}

std::string Value::Str(const std::string& key) const {
    const Value* v = Get(key);
    return v && v->type == Type::String ? v->text : std::string();
}

// Keys come back in source order, duplicates included.
std::vector<std::string> Value::Keys() const {
    std::vector<std::string> keys;
    for (const auto& member : members) keys.push_back(member.first);
    return keys;
}

// Any failure discards the partly built value.
std::optional<Value> Parse(const std::string& text) {
    Value v;
    Parser parser(text);
    if (!parser.ParseDocument(v)) return std::nullopt;
    return v;
}

}  // namespace testjson
