/*
 * Parses skin markup in place: Load copies the text into one wide buffer ending in a null, and
 * ParseLevel walks it recursively, overwriting delimiters with nulls or spaces so that names,
 * attribute values and element texts can be read straight out of the buffer. Each element becomes
 * a record in m_elements, linked by index to its parent, first child and next sibling, with record
 * 0 reserved to mean none. CSkinMarkupNode handles read those records and the buffer through their
 * owner, so a node is usable only while its document stays loaded and unchanged. Attributes are
 * not recorded while parsing; MapAttributes finds them later by rescanning the text between an
 * element's name and its data offset, relying on the exact marks the parser left.
 */
#include "skinui/markup/SkinMarkup.h"

#include "platform/Text.h"
#include "skinui/markup/SkinSource.h"

#include <algorithm>
#include <cwctype>
#include <cwchar>

namespace SkinUI {
namespace {

bool IsSpace(wchar_t c) { return c != 0 && static_cast<unsigned>(c) <= 32; }
void SkipWhitespace(wchar_t*& p)
{
    while (IsSpace(*p)) ++p;
}
void SkipWhitespace(const wchar_t*& p)
{
    while (IsSpace(*p)) ++p;
}
bool IsNameChar(wchar_t c) { return c == L'_' || c == L':' || std::iswalnum(static_cast<wint_t>(c)); }
void SkipIdentifier(wchar_t*& p)
{
    while (*p && IsNameChar(*p)) ++p;
}

}  // namespace

// ---- document -------------------------------------------------------------

void CSkinMarkup::Release()
{
    // The error text is kept, so Load can release after a failed parse and the reason stays
    // readable.
    m_text.clear();
    m_elements.clear();
}

bool CSkinMarkup::Fail(const wchar_t* message, const wchar_t* location)
{
    // Returns false so a parser step can report and leave in one statement; the location is the
    // text from where parsing stopped.
    m_errorMessage = std::wstring(message).substr(0, 99);
    m_errorLocation = location ? std::wstring(location).substr(0, 49) : std::wstring();
    return false;
}

bool CSkinMarkup::Load(std::wstring_view text)
{
    Release();
    m_text.assign(text);
    m_text.push_back(L'\0');
    if (!Parse()) {
        Release();
        return false;
    }
    return true;
}

bool CSkinMarkup::LoadFromMem(std::span<const uint8_t> bytes, int encoding)
{
    Release();
    std::wstring text;
    if (encoding == kUtf8) {
        std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (view.size() >= 3 && view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
        text = platform::Utf8ToWide(view);
    } else if (encoding == kAnsi) {
        text = platform::MultiByteToWide({reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                                         platform::kCodePageAnsi);
    } else if (encoding == kUnicode) {
        const bool little = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
        const bool big = bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
        if (!little && !big) return Fail(L"Unsupported encoding: UTF-16 without byte-order mark", nullptr);
        std::u16string units;
        units.reserve(bytes.size() / 2);
        // Units are assembled by hand, independent of the host's byte order, starting past the
        // mark; a trailing odd byte is dropped. Example: FF FE 41 00 gives the unit 0x0041.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back(little ? char16_t(bytes[i] | (bytes[i + 1] << 8))
                                   : char16_t((bytes[i] << 8) | bytes[i + 1]));
        text = platform::Utf16ToWide(units);
    } else {
        return Fail(L"Unsupported encoding", nullptr);
    }
    return Load(text);
}

bool CSkinMarkup::LoadFromFile(std::wstring_view fileName, int encoding)
{
    Release();
    std::vector<uint8_t> bytes;
    std::wstring error;
    if (!SkinSource::ReadFile(fileName, bytes, error)) return Fail(error.c_str(), nullptr);
    return LoadFromMem(bytes, encoding);
}

CSkinMarkupNode CSkinMarkup::GetRoot() const
{
    // Record 0 is the sentinel, so the first top-level element is index 1; later top-level
    // elements are its siblings.
    if (m_elements.size() < 2) return {};
    return CSkinMarkupNode(this, 1);
}

uint32_t CSkinMarkup::ReserveElement()
{
    if (m_elements.size() == m_elements.capacity()) m_elements.reserve(m_elements.capacity() * 3 / 2 + 500);
    m_elements.push_back({});
    return static_cast<uint32_t>(m_elements.size() - 1);
}

bool CSkinMarkup::Parse()
{
    m_elements.clear();
    ReserveElement();  // record 0: index 0 means "none"
    m_errorMessage.clear();
    m_errorLocation.clear();
    wchar_t* p = m_text.data();
    if (!ParseLevel(p, 0, 0)) return false;
    // A text without elements parses, but no tree can be built from it:
    // leave the reason where a failed build looks for one.
    if (m_elements.size() < 2) {
        // m_text.size() - 1 is the terminator Load appended; stopping before it means a null
        // inside the text ended the scan.
        const bool cutShort = p < m_text.data() + m_text.size() - 1;
        m_errorMessage =
            cutShort ? L"No element before a null character (not a text file?)" : L"No element in the document";
        m_errorLocation = std::wstring(p, std::min<size_t>(std::wcslen(p), 49));
    }
    return true;
}

bool CSkinMarkup::ParseLevel(wchar_t*& p, uint32_t parent, int depth)
{
    if (depth > kMaxDepth) return Fail(L"Elements nested too deeply", p);
    SkipWhitespace(p);
    uint32_t previous = 0;
    for (;;) {
        if (*p == 0 && parent == 0) return true;
        SkipWhitespace(p);
        if (*p != L'<') return Fail(L"Expected start tag", p);
        // The end tag belongs to the caller, which matches it against its element's name; p stays
        // on the '<'.
        if (p[1] == L'/') return true;
        *p++ = 0;
        SkipWhitespace(p);
        // Comments and '<?...?>' are skipped without a record: a comment runs to the first "->",
        // an instruction to the first "?>", and an unclosed one to the end of the text.
        if (*p == L'!' || *p == L'?') {
            const wchar_t close = *p == L'!' ? L'-' : L'?';
            while (*p && !(p[0] == close && p[1] == L'>')) ++p;
            if (*p) p += 2;
            SkipWhitespace(p);
            continue;
        }
        // ReserveElement may reallocate m_elements, so records are addressed by index here and
        // never held by reference across parsing.
        const uint32_t pos = ReserveElement();
        m_elements[pos].start = static_cast<uint32_t>(p - m_text.data());
        m_elements[pos].parent = parent;
        // The first element of a level becomes its parent's child and each later one the next of
        // the one before; the first at the top level needs no link.
        if (previous != 0) m_elements[previous].next = pos;
        else if (parent > 0) m_elements[parent].child = pos;
        previous = pos;

        const wchar_t* name = p;
        SkipIdentifier(p);
        // The name is terminated only after the element is done: until then its end may be the '>'
        // or whitespace checked below, and the end tag is compared against it by length.
        wchar_t* nameEnd = p;
        if (*p == 0 || p == name) return Fail(L"Error parsing element name", p);
        if (!ParseAttributes(p)) return false;
        SkipWhitespace(p);
        if (p[0] == L'/' && p[1] == L'>') {
            m_elements[pos].data = static_cast<uint32_t>(p - m_text.data());
            *p = 0;
            p += 2;
        } else {
            if (*p != L'>') return Fail(L"Expected start-tag closing", p);
            m_elements[pos].data = static_cast<uint32_t>(++p - m_text.data());
            wchar_t* dest = p;
            if (!ParseData(p, dest, L'<')) return false;
            if (*p != L'<') return Fail(L"Expected end-tag start", p);
            if (p[1] != L'/') {
                if (!ParseLevel(p, pos, depth + 1)) return false;
            }
            // dest still marks the end of the text before the first child, so GetValue returns
            // only that first run of text.
            if (p[0] == L'<' && p[1] == L'/') {
                *dest = 0;
                *p = 0;
                p += 2;
                SkipWhitespace(p);
                const size_t length = static_cast<size_t>(nameEnd - name);
                // The '>' check below rejects a longer name, such as "</ab>" closing "a".
                if (std::wcsncmp(p, name, length) != 0) return Fail(L"Unmatched closing tag", p);
                p += length;
                SkipWhitespace(p);
                if (*p++ != L'>') return Fail(L"Unmatched closing tag", p);
            } else {
                return Fail(L"Expected end-tag start", p);
            }
        }
        *nameEnd = 0;
        SkipWhitespace(p);
    }
}

bool CSkinMarkup::ParseAttributes(wchar_t*& p)
{
    SkipWhitespace(p);
    while (*p && *p != L'>' && *p != L'/') {
        const wchar_t* name = p;
        SkipIdentifier(p);
        wchar_t* nameEnd = p;
        SkipWhitespace(p);
        if (*p != L'=' || p == name) return Fail(L"Error while parsing attributes", p);
        *p++ = L' ';
        *nameEnd = 0;
        // By here the '=' is a space, letting MapAttributes skip from the name to the quote as
        // whitespace; the null was written after it, so in x="1" the terminator is what remains at
        // the '='.
        SkipWhitespace(p);
        if (*p++ != L'"') return Fail(L"Expected attribute value", p - 1);
        wchar_t* dest = p;
        if (!ParseData(p, dest, L'"')) return false;
        if (*p == 0) return Fail(L"Error while parsing attribute string", p);
        *dest = 0;
        // With nothing decoded, dest is on the closing quote and the null replaces it; otherwise
        // the quote becomes a space, extending the gap ParseData filled.
        if (p != dest) *p = L' ';
        ++p;
        SkipWhitespace(p);
    }
    return true;
}

bool CSkinMarkup::ParseData(wchar_t*& p, wchar_t*& dest, wchar_t end)
{
    // dest never passes p, so writing in place never overwrites unread characters.
    while (*p && *p != end) {
        if (*p == L'&') {
            ++p;
            static constexpr struct {
                const wchar_t* name;
                size_t length;
                wchar_t value;
            } kEntities[] = {
                {L"amp;", 4, L'&'}, {L"lt;", 3, L'<'}, {L"gt;", 3, L'>'}, {L"quot;", 5, L'"'}, {L"apos;", 5, L'\''}};
            bool decoded = false;
            for (const auto& entity : kEntities) {
                // Matching is case-sensitive and includes the ';'; an unknown one such as "&#65;"
                // keeps its '&' and the rest is copied as ordinary text.
                if (std::wcsncmp(p, entity.name, entity.length) == 0) {
                    *dest++ = entity.value;
                    // p skips the name and ';', so dest falls behind: for a&amp;b three characters
                    // are written while seven are read, and the gap is filled with spaces after
                    // the loop.
                    p += entity.length;
                    decoded = true;
                    break;
                }
            }
            if (!decoded) *dest++ = L'&';
        } else if (*p == L' ' && !m_preserveWhitespace) {
            *dest++ = *p++;
            // Only a literal space starts collapsing; the run that follows it, tabs and newlines
            // included, is dropped.
            SkipWhitespace(p);
        } else {
            *dest++ = *p++;
        }
    }
    // The gap left by decoded entities becomes spaces so that attribute
    // scanning can walk over it.
    for (wchar_t* fill = dest + 1; fill < p; ++fill) *fill = L' ';
    return true;
}

// ---- node -----------------------------------------------------------------

CSkinMarkupNode CSkinMarkupNode::GetParent() const
{
    if (!m_owner) return {};
    const uint32_t parent = m_owner->m_elements[m_pos].parent;
    return parent == 0 ? CSkinMarkupNode() : CSkinMarkupNode(m_owner, parent);
}

CSkinMarkupNode CSkinMarkupNode::GetSibling() const
{
    if (!m_owner) return {};
    const uint32_t next = m_owner->m_elements[m_pos].next;
    return next == 0 ? CSkinMarkupNode() : CSkinMarkupNode(m_owner, next);
}

CSkinMarkupNode CSkinMarkupNode::GetChild() const
{
    if (!m_owner) return {};
    const uint32_t child = m_owner->m_elements[m_pos].child;
    return child == 0 ? CSkinMarkupNode() : CSkinMarkupNode(m_owner, child);
}

CSkinMarkupNode CSkinMarkupNode::GetChild(std::wstring_view name) const
{
    for (CSkinMarkupNode node = GetChild(); node.IsValid(); node = node.GetSibling())
        if (name == node.GetName()) return node;
    return {};
}

bool CSkinMarkupNode::HasChildren() const { return m_owner && m_owner->m_elements[m_pos].child != 0; }
bool CSkinMarkupNode::HasSiblings() const { return m_owner && m_owner->m_elements[m_pos].next != 0; }

const wchar_t* CSkinMarkupNode::GetName() const
{
    // The pointer is into the document's buffer and lasts until it is loaded again or released; an
    // invalid node gets a static empty string.
    return m_owner ? m_owner->At(m_owner->m_elements[m_pos].start) : L"";
}

const wchar_t* CSkinMarkupNode::GetValue() const
{
    return m_owner ? m_owner->At(m_owner->m_elements[m_pos].data) : L"";
}

void CSkinMarkupNode::MapAttributes() const
{
    m_mapped = true;
    m_count = 0;
    if (!m_owner) return;
    const auto& element = m_owner->m_elements[m_pos];
    // Attributes lie between the terminated name and the data offset; for a self-closing element
    // that offset is the null written over the '/'.
    const wchar_t* p = m_owner->At(element.start);
    const wchar_t* end = m_owner->At(element.data);
    p += std::wcslen(p) + 1;
    // Attributes past the first kMaxAttributes are not recorded and stay invisible.
    while (p < end && m_count < kMaxAttributes) {
        SkipWhitespace(p);
        if (p >= end || *p == 0 || *p == L'>' || *p == L'/') return;
        const wchar_t* name = p;
        p += std::wcslen(p) + 1;
        SkipWhitespace(p);
        if (*p != L'"') return;
        ++p;
        m_attributes[m_count++] = {static_cast<uint32_t>(name - m_owner->m_text.data()),
                                   static_cast<uint32_t>(p - m_owner->m_text.data())};
        // Past the value's null lies the space-filled gap or the character after the quote, which
        // the next skip walks over.
        p += std::wcslen(p) + 1;
    }
}

bool CSkinMarkupNode::HasAttributes() const { return GetAttributeCount() > 0; }

int CSkinMarkupNode::GetAttributeCount() const
{
    if (!m_mapped) MapAttributes();
    return m_count;
}

const wchar_t* CSkinMarkupNode::GetAttributeName(int index) const
{
    if (index < 0 || index >= GetAttributeCount()) return L"";
    return m_owner->At(m_attributes[static_cast<size_t>(index)].first);
}

const wchar_t* CSkinMarkupNode::GetAttributeValue(int index) const
{
    if (index < 0 || index >= GetAttributeCount()) return L"";
    return m_owner->At(m_attributes[static_cast<size_t>(index)].second);
}

bool CSkinMarkupNode::HasAttribute(std::wstring_view name) const
{
    for (int i = 0; i < GetAttributeCount(); ++i)
        if (name == GetAttributeName(i)) return true;
    return false;
}

const wchar_t* CSkinMarkupNode::GetAttributeValue(std::wstring_view name) const
{
    for (int i = 0; i < GetAttributeCount(); ++i)
        if (name == GetAttributeName(i)) return GetAttributeValue(i);
    return L"";
}

bool CSkinMarkupNode::GetAttributeValue(std::wstring_view name, std::wstring& out, size_t maxChars) const
{
    for (int i = 0; i < GetAttributeCount(); ++i) {
        if (name == GetAttributeName(i)) {
            out = GetAttributeValue(i);
            // maxChars 0 means no limit; with maxChars 4, "hello" becomes "hel", leaving room for
            // a C terminator.
            if (maxChars > 0 && out.size() > maxChars - 1) out.resize(maxChars - 1);
            return true;
        }
    }
    return false;
}

}  // namespace SkinUI
