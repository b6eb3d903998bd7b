#pragma once
// The text of a single-line edit field with its caret and selection: what
// typing, deleting, pasting and caret movement do to them, without any
// window. The selection runs from the anchor to the caret (either order).
// Positions count wide characters (one per code point on this platform; a
// UTF-16 surrogate pair counts two and is never split). Insertions are cut
// to the character limit; replacing the whole text is not (as setting a
// field's text never was). Value type; one owner, one thread.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace SkinUI {

class CEditBuffer {
public:
    static constexpr size_t kDefaultLimit = 30000;

    enum class Move { Left, Right, WordLeft, WordRight, Home, End };

    const std::wstring& Text() const { return m_text; }
    size_t Caret() const { return m_caret; }
    size_t Anchor() const { return m_anchor; }
    size_t SelStart() const { return std::min(m_anchor, m_caret); }
    size_t SelEnd() const { return std::max(m_anchor, m_caret); }
    bool HasSelection() const { return m_anchor != m_caret; }
    std::wstring SelectedText() const { return m_text.substr(SelStart(), SelEnd() - SelStart()); }

    size_t Limit() const { return m_limit; }
    // 0 restores the largest limit. Text already longer is kept.
    void SetLimit(size_t limit);

    // The whole text; caret and anchor at the start. False when it was the same.
    bool SetText(std::wstring_view text);
    // start < 0 removes the selection (the caret stays); end < 0 means the
    // end of the text; both are clamped to the text.
    void Select(long start, long end);
    void SelectAll() { Select(0, -1); }
    // Places the caret; `extend` keeps the anchor (a selection grows),
    // otherwise the anchor follows.
    void SetCaret(size_t index, bool extend);
    void MoveCaret(Move move, bool extend);
    // [start, end) of the word or the run of spaces at the index.
    std::pair<size_t, size_t> WordAt(size_t index) const;

    // Replaces the selection with as much of `text` as the limit allows; the
    // caret ends after the inserted text. False (nothing changed) when none
    // of a non-empty text fits or when there is nothing to replace.
    bool ReplaceSelection(std::wstring_view text);
    // The selection, or the character before (after) the caret.
    bool DeleteBackward();
    bool DeleteForward();

private:
    size_t Snap(size_t index) const;  // out of a surrogate pair, into the text
    size_t Step(size_t index, bool forward) const;

    std::wstring m_text;
    size_t m_caret = 0;
    size_t m_anchor = 0;
    size_t m_limit = kDefaultLimit;
};

}  // namespace SkinUI
