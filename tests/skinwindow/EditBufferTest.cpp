// The edit field's text model without any window: insertion cut to the
// limit, deletion at the edges, caret movement and selection rules.
#include "skinui/window/linux/EditBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SkinUI::CEditBuffer;
using Move = CEditBuffer::Move;

// Sets the limit first and the text before the selection, because Select clamps to the current
// text; SetText ignores the limit, so a case can start over it.
CEditBuffer Make(std::wstring_view text, long selStart, long selEnd, size_t limit = CEditBuffer::kDefaultLimit)
{
    CEditBuffer buffer;
    buffer.SetLimit(limit);
    buffer.SetText(text);
    buffer.Select(selStart, selEnd);
    return buffer;
}

// One ReplaceSelection run: starting text, selection and limit, what is inserted, and the expected
// return value, text and caret.
struct ReplaceCase {
    const char* name;
    std::wstring text;
    long selStart, selEnd;
    size_t limit;
    std::wstring insert;
    bool changed;
    std::wstring result;
    size_t caret;
};

TEST(EditBuffer, ReplaceSelectionKeepsToTheLimit)
{
    const wchar_t pair[] = {wchar_t(0xD83D), wchar_t(0xDE00), 0};  // one emoji as a UTF-16 pair
    // Room is the limit minus the text outside the selection: abc with limit 5 takes only de of
    // defgh, and abcde with 4 to 5 selected frees one unit, so XY becomes X. A surrogate pair goes
    // in whole or not at all: ab with limit 3 has one unit left, so x goes in and the pair is
    // dropped.
    const std::vector<ReplaceCase> cases = {
        {"insert at caret", L"abc", 1, 1, 10, L"XY", true, L"aXYbc", 3},
        {"replace selection", L"abcdef", 1, 4, 10, L"Z", true, L"aZef", 2},
        {"cut to the room left", L"abc", 3, 3, 5, L"defgh", true, L"abcde", 5},
        {"selection frees room", L"abcde", 0, 2, 5, L"1234", true, L"12cde", 2},
        {"full: nothing fits", L"abcde", 5, 5, 5, L"f", false, L"abcde", 5},
        {"full with selection: replaced", L"abcde", 4, 5, 5, L"XY", true, L"abcdX", 5},
        {"delete selection", L"abcdef", 2, 4, 10, L"", true, L"abef", 2},
        {"empty over nothing", L"abc", 1, 1, 10, L"", false, L"abc", 1},
        {"text beyond limit stays, no insert", L"abcdefgh", 8, 8, 5, L"i", false, L"abcdefgh", 8},
        {"pair not split at the limit", L"ab", 2, 2, 3,
         std::wstring(L"x") + L"\xD83D"
                              L"\xDE00",
         true, L"abx", 3},
        {"pair kept whole when room", L"a", 1, 1, 3, pair, true, std::wstring(L"a") + pair, 3},
        {"pair dropped when one unit left", L"ab", 2, 2, 3, pair, false, L"ab", 2},
    };
    // After every case the selection is gone and the caret sits after whatever was inserted.
    for (const auto& c : cases) {
        CEditBuffer buffer = Make(c.text, c.selStart, c.selEnd, c.limit);
        EXPECT_EQ(buffer.ReplaceSelection(c.insert), c.changed) << c.name;
        EXPECT_EQ(buffer.Text(), c.result) << c.name;
        EXPECT_EQ(buffer.Caret(), c.caret) << c.name;
        EXPECT_FALSE(buffer.HasSelection()) << c.name;
    }
}

TEST(EditBuffer, SetTextIgnoresTheLimitAndSelectFollowsEditRules)
{
    CEditBuffer buffer;
    buffer.SetLimit(3);
    // Six units under a limit of 3 are kept whole, and the caret starts at 0.
    buffer.SetText(L"abcdef");
    EXPECT_EQ(buffer.Text(), L"abcdef");
    EXPECT_EQ(buffer.Caret(), 0u);

    struct SelectCase {
        long start, end;
        size_t selStart, selEnd, caret;
    };
    // An end of -1 selects to the end, positions past the text clamp to 6, and the caret follows
    // the end argument, so a backwards range leaves it at the start.
    const SelectCase cases[] = {
        {0, -1, 0, 6, 6},   // everything
        {2, 4, 2, 4, 4},    // a range, caret at its end
        {4, 2, 2, 4, 2},    // backwards: caret at the start
        {3, 99, 3, 6, 6},   // clamped
        {99, 99, 6, 6, 6},  // both past the end
    };
    for (const auto& c : cases) {
        buffer.Select(c.start, c.end);
        EXPECT_EQ(buffer.SelStart(), c.selStart) << c.start << "," << c.end;
        EXPECT_EQ(buffer.SelEnd(), c.selEnd) << c.start << "," << c.end;
        EXPECT_EQ(buffer.Caret(), c.caret) << c.start << "," << c.end;
    }
    buffer.Select(1, 5);
    // A start of -1 clears the selection but keeps the caret at 5, where Select(1, 5) put it.
    buffer.Select(-1, 0);  // removes the selection, the caret stays
    EXPECT_FALSE(buffer.HasSelection());
    EXPECT_EQ(buffer.Caret(), 5u);

    // Limit 0 lets 100 units follow the 6 already there.
    buffer.SetLimit(0);  // no practical limit
    buffer.Select(6, 6);
    EXPECT_TRUE(buffer.ReplaceSelection(std::wstring(100, L'x')));
    EXPECT_EQ(buffer.Text().size(), 106u);
}

// One MoveCaret run on "one two  three": the starting selection, the move, whether Shift extends
// it, and the expected anchor and caret.
struct MoveCase {
    const char* name;
    long selStart, selEnd;  // on "one two  three"
    Move move;
    bool extend;
    size_t anchor, caret;
};

TEST(EditBuffer, CaretMovesAndSelectionGrows)
{
    // "one two  three": words start at 0, 4 and 9.
    const std::vector<MoveCase> cases = {
        {"left", 3, 3, Move::Left, false, 2, 2},
        {"left at start", 0, 0, Move::Left, false, 0, 0},
        {"right at end", 14, 14, Move::Right, false, 14, 14},
        {"left collapses to start", 2, 6, Move::Left, false, 2, 2},
        {"right collapses to end", 2, 6, Move::Right, false, 6, 6},
        {"shift+left grows", 5, 5, Move::Left, true, 5, 4},
        {"shift+right from selection", 2, 6, Move::Right, true, 2, 7},
        {"shift+home", 5, 5, Move::Home, true, 5, 0},
        {"shift+end", 5, 5, Move::End, true, 5, 14},
        {"home", 2, 6, Move::Home, false, 0, 0},
        {"word right from inside", 1, 1, Move::WordRight, false, 4, 4},
        {"word right over two spaces", 5, 5, Move::WordRight, false, 9, 9},
        {"word right at last word", 10, 10, Move::WordRight, false, 14, 14},
        {"word left from inside", 11, 11, Move::WordLeft, false, 9, 9},
        {"word left from word start", 9, 9, Move::WordLeft, false, 4, 4},
        {"word left extends", 6, 6, Move::WordLeft, true, 6, 4},
    };
    // Left or Right over a selection only collapses it to that side; with extend the anchor stays,
    // so 2 to 6 with Shift+Right gives anchor 2 and caret 7. Word moves skip a whole run of
    // spaces: WordRight from 5 lands on 9, not 8.
    for (const auto& c : cases) {
        CEditBuffer buffer = Make(L"one two  three", c.selStart, c.selEnd);
        buffer.MoveCaret(c.move, c.extend);
        EXPECT_EQ(buffer.Anchor(), c.anchor) << c.name;
        EXPECT_EQ(buffer.Caret(), c.caret) << c.name;
    }
}

TEST(EditBuffer, SurrogatePairsMoveAndDeleteAsOne)
{
    // a at 0, the pair at 1 and 2, b at 3.
    const std::wstring text = std::wstring(L"a") +
                              L"\xD83D"
                              L"\xDE00" +
                              L"b";
    CEditBuffer buffer = Make(text, 1, 1);
    // Right from 1 jumps over both units of the pair to 3, and Left returns to 1.
    buffer.MoveCaret(Move::Right, false);
    EXPECT_EQ(buffer.Caret(), 3u);
    buffer.MoveCaret(Move::Left, false);
    EXPECT_EQ(buffer.Caret(), 1u);
    buffer.SetCaret(2, false);  // inside the pair: snapped to its start
    EXPECT_EQ(buffer.Caret(), 1u);
    buffer.SetCaret(3, false);
    // Backspace from 3 removes both units of the pair, leaving ab; DeleteForward from 1 below does
    // the same.
    EXPECT_TRUE(buffer.DeleteBackward());
    EXPECT_EQ(buffer.Text(), L"ab");
    buffer.SetText(text);
    buffer.SetCaret(1, false);
    EXPECT_TRUE(buffer.DeleteForward());
    EXPECT_EQ(buffer.Text(), L"ab");
}

TEST(EditBuffer, DeletionAtTheEdgesAndOfSelections)
{
    struct Case {
        const char* name;
        long selStart, selEnd;
        bool backward;
        bool changed;
        std::wstring result;
        size_t caret;
    };
    // With a selection, either key removes only the selected range, whichever way it was made; at
    // the text's edges nothing changes and false comes back.
    const Case cases[] = {
        {"backspace at start", 0, 0, true, false, L"abcd", 0},
        {"delete at end", 4, 4, false, false, L"abcd", 4},
        {"backspace", 2, 2, true, true, L"acd", 1},
        {"delete", 2, 2, false, true, L"abd", 2},
        {"backspace removes selection only", 1, 3, true, true, L"ad", 1},
        {"delete removes selection only", 3, 1, false, true, L"ad", 1},
    };
    for (const auto& c : cases) {
        CEditBuffer buffer = Make(L"abcd", c.selStart, c.selEnd);
        EXPECT_EQ(c.backward ? buffer.DeleteBackward() : buffer.DeleteForward(), c.changed) << c.name;
        EXPECT_EQ(buffer.Text(), c.result) << c.name;
        EXPECT_EQ(buffer.Caret(), c.caret) << c.name;
    }
}

TEST(EditBuffer, WordAtFindsTheWordOrTheSpaces)
{
    const CEditBuffer buffer = Make(L"one two  three", 0, 0);
    struct Case {
        size_t index, start, end;
    };
    // Index 3, just after one, still gives that word; index 5 gives two at 4 to 7, index 8 the
    // space run at 7 to 9, and index 14 at the end gives three.
    const Case cases[] = {
        {0, 0, 3},   {2, 0, 3},   {3, 0, 3},  // right after a word: that word
        {5, 4, 7},   {8, 7, 9},               // inside the double space
        {12, 9, 14}, {14, 9, 14},             // at the end: the last word
    };
    for (const auto& c : cases) {
        const auto [start, end] = buffer.WordAt(c.index);
        EXPECT_EQ(start, c.start) << c.index;
        EXPECT_EQ(end, c.end) << c.index;
    }
    // Empty text gives the empty range at 0.
    EXPECT_EQ(Make(L"", 0, 0).WordAt(0), (std::pair<size_t, size_t>{0, 0}));
}

}  // namespace
