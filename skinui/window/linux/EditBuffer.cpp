/*
 * Holds an edit field's text, caret and selection anchor, and applies caret moves, selection, word
 * lookup, insertion and deletion to them without any window. Positions pass through Snap, which
 * pulls an index inside a UTF-16 surrogate pair back to the pair's start. Step moves one character
 * at a time across such pairs. Insertion and both deletions end in ReplaceSelection, which cuts
 * inserted text to the limit and collapses the selection after the new text.
 */
#include "skinui/window/linux/EditBuffer.h"

#include <algorithm>
#include <limits>

namespace SkinUI {
namespace {

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == 0x3000; }

}  // namespace

void CEditBuffer::SetLimit(size_t limit)
{
    // Example: SetLimit(0) stores 2147483646. Any other value is stored as given, even when it is
    // smaller than the current text.
    m_limit = limit == 0 ? static_cast<size_t>(std::numeric_limits<int32_t>::max() - 1) : limit;
}

bool CEditBuffer::SetText(std::wstring_view text)
{
    // Compared before assigning so the result reports a real change; the caret and anchor go to 0
    // either way.
    const bool changed = text != m_text;
    m_text.assign(text);
    m_caret = m_anchor = 0;
    return changed;
}

void CEditBuffer::Select(long start, long end)
{
    if (start < 0) {
        m_anchor = m_caret;
        return;
    }
    const size_t size = m_text.size();
    m_anchor = Snap(std::min(static_cast<size_t>(start), size));
    m_caret = Snap(end < 0 ? size : std::min(static_cast<size_t>(end), size));
}

size_t CEditBuffer::Snap(size_t index) const
{
    index = std::min(index, m_text.size());
    // Example: in a text of 'a' followed by a surrogate pair at indexes 1 and 2, Snap(2) returns
    // 1. An index at the end is never moved.
    if (index > 0 && index < m_text.size() && IsLowSurrogate(m_text[index]) && IsHighSurrogate(m_text[index - 1]))
        --index;
    return index;
}

size_t CEditBuffer::Step(size_t index, bool forward) const
{
    if (forward) {
        if (index >= m_text.size()) return m_text.size();
        // At a high surrogate with a following unit the step covers both units. Backward, index -
        // 1 is snapped to the pair's start, so from 3 over a pair at 1..2 it lands on 1.
        return Snap(index + 1 < m_text.size() && IsHighSurrogate(m_text[index]) ? index + 2 : index + 1);
    }
    return index == 0 ? 0 : Snap(index - 1);
}

void CEditBuffer::SetCaret(size_t index, bool extend)
{
    m_caret = Snap(index);
    if (!extend) m_anchor = m_caret;
}

void CEditBuffer::MoveCaret(Move move, bool extend)
{
    size_t to = m_caret;
    switch (move) {
    case Move::Left:
        // A plain Left over a selection lands on its start, as people expect.
        to = (!extend && HasSelection()) ? SelStart() : Step(m_caret, false);
        break;
    case Move::Right: to = (!extend && HasSelection()) ? SelEnd() : Step(m_caret, true); break;
    case Move::WordLeft:
        while (to > 0 && IsSpace(m_text[to - 1])) --to;
        while (to > 0 && !IsSpace(m_text[to - 1])) --to;
        break;
    case Move::WordRight:
        while (to < m_text.size() && !IsSpace(m_text[to])) ++to;
        while (to < m_text.size() && IsSpace(m_text[to])) ++to;
        break;
    case Move::Home: to = 0; break;
    case Move::End: to = m_text.size(); break;
    }
    SetCaret(to, extend);
}

std::pair<size_t, size_t> CEditBuffer::WordAt(size_t index) const
{
    index = std::min(index, m_text.size());
    if (m_text.empty()) return {0, 0};
    // At the end (or between words) the word to the left counts.
    if (index == m_text.size() ||
        (index > 0 && IsSpace(m_text[index]) != IsSpace(m_text[index - 1]) && !IsSpace(m_text[index - 1])))
        --index;
    const bool space = IsSpace(m_text[index]);
    size_t start = index, end = index;
    while (start > 0 && IsSpace(m_text[start - 1]) == space) --start;
    while (end < m_text.size() && IsSpace(m_text[end]) == space) ++end;
    return {start, end};
}

bool CEditBuffer::ReplaceSelection(std::wstring_view text)
{
    const size_t start = SelStart(), end = SelEnd();
    const size_t kept = m_text.size() - (end - start);
    // Example: limit 10 and a text of 8 with 2 selected leave kept 6 and room 4, so a 6-character
    // insertion keeps only its first 4.
    size_t room = kept < m_limit ? m_limit - kept : 0;
    if (room < text.size()) {
        // Never keep half of a surrogate pair.
        if (room > 0 && IsHighSurrogate(text[room - 1])) --room;
        text = text.substr(0, room);
        if (text.empty()) return false;
    }
    if (text.empty() && start == end) return false;
    m_text.replace(start, end - start, text);
    m_caret = m_anchor = start + text.size();
    return true;
}

bool CEditBuffer::DeleteBackward()
{
    // Without a selection, the character or surrogate pair before the caret becomes the selection
    // so ReplaceSelection deletes it. At 0 nothing happens.
    if (!HasSelection()) {
        if (m_caret == 0) return false;
        m_anchor = m_caret;
        m_caret = Step(m_caret, false);
    }
    return ReplaceSelection({});
}

bool CEditBuffer::DeleteForward()
{
    if (!HasSelection()) {
        if (m_caret >= m_text.size()) return false;
        m_anchor = m_caret;
        m_caret = Step(m_caret, true);
    }
    return ReplaceSelection({});
}

}  // namespace SkinUI
