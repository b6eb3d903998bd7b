#pragma once
// The skin's XML dialect, parsed in place: the document owns one text
// buffer, and element names, attribute names and values and element texts
// are terminated inside it. Element records refer to the buffer by offset.
// Accepted: elements, double-quoted attributes, the five predefined entities,
// comments, declarations and processing instructions (skipped). Not
// accepted: single-quoted values, CDATA, document types; numeric character
// references stay as written. One document per build, on the UI thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace SkinUI {

class CSkinMarkup;

// A light handle on one element. Attributes are located on first request;
// at most kMaxAttributes are visible per element.
class CSkinMarkupNode {
public:
    static constexpr int kMaxAttributes = 64;

    CSkinMarkupNode() = default;
    bool IsValid() const { return m_owner != nullptr; }
    CSkinMarkupNode GetParent() const;
    CSkinMarkupNode GetSibling() const;
    CSkinMarkupNode GetChild() const;
    // First child with this name (exact comparison).
    CSkinMarkupNode GetChild(std::wstring_view name) const;
    bool HasChildren() const;
    bool HasSiblings() const;

    const wchar_t* GetName() const;
    const wchar_t* GetValue() const;  // the element's text

    bool HasAttributes() const;
    bool HasAttribute(std::wstring_view name) const;
    int GetAttributeCount() const;
    // Empty text for a position out of range.
    const wchar_t* GetAttributeName(int index) const;
    const wchar_t* GetAttributeValue(int index) const;
    // Empty text when absent.
    const wchar_t* GetAttributeValue(std::wstring_view name) const;
    // Copies at most maxChars - 1 characters into `out`; false when absent.
    bool GetAttributeValue(std::wstring_view name, std::wstring& out, size_t maxChars) const;

private:
    friend class CSkinMarkup;
    CSkinMarkupNode(const CSkinMarkup* owner, uint32_t pos) : m_owner(owner), m_pos(pos) {}
    void MapAttributes() const;

    const CSkinMarkup* m_owner = nullptr;
    uint32_t m_pos = 0;
    mutable bool m_mapped = false;
    mutable int m_count = 0;
    mutable std::array<std::pair<uint32_t, uint32_t>, kMaxAttributes> m_attributes{};
};

class CSkinMarkup {
public:
    enum Encoding : int { kUtf8 = 0, kUnicode = 1, kAnsi = 2 };
    // Deeper nesting is reported as an error instead of exhausting the stack.
    static constexpr int kMaxDepth = 256;

    CSkinMarkup() = default;
    CSkinMarkup(const CSkinMarkup&) = delete;
    CSkinMarkup& operator=(const CSkinMarkup&) = delete;

    [[nodiscard]] bool Load(std::wstring_view text);
    // UTF-8 (a byte-order mark is skipped), the ANSI code page, or UTF-16
    // with a byte-order mark; UTF-16 without one is refused.
    [[nodiscard]] bool LoadFromMem(std::span<const uint8_t> bytes, int encoding = kUtf8);
    // Reads the file from the skin source, then LoadFromMem.
    [[nodiscard]] bool LoadFromFile(std::wstring_view fileName, int encoding = kUtf8);
    void Release();
    bool IsValid() const { return m_elements.size() > 1; }

    void SetPreserveWhitespace(bool preserve = true) { m_preserveWhitespace = preserve; }
    std::wstring GetLastErrorMessage() const { return m_errorMessage; }
    std::wstring GetLastErrorLocation() const { return m_errorLocation; }

    CSkinMarkupNode GetRoot() const;

    struct Element {
        uint32_t start;  // name offset
        uint32_t child;  // 0 = none
        uint32_t next;   // 0 = none
        uint32_t parent;
        uint32_t data;  // text offset
    };

private:
    friend class CSkinMarkupNode;
    bool Parse();
    bool ParseLevel(wchar_t*& p, uint32_t parent, int depth);
    bool ParseAttributes(wchar_t*& p);
    bool ParseData(wchar_t*& p, wchar_t*& dest, wchar_t end);
    uint32_t ReserveElement();
    bool Fail(const wchar_t* message, const wchar_t* location);
    const wchar_t* At(uint32_t offset) const { return m_text.data() + offset; }

    std::wstring m_text;  // always ends with a null inside the string
    std::vector<Element> m_elements;
    std::wstring m_errorMessage;
    std::wstring m_errorLocation;
    bool m_preserveWhitespace = true;
};

}  // namespace SkinUI
