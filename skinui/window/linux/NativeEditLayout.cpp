/*
 * Keeps each window's EditState as a window property and turns the buffer into pixel positions.
 * Layout builds the displayed line (password mask first, then the composition inserted at the
 * caret), measures its caret offsets and clamps the scroll offset. ScrollToCaret, CaretRect and
 * HitIndex each start from a fresh Layout, so they see the current text, font and client size.
 */
#include "skinui/window/linux/NativeEditInternals.h"

#include "skinui/render/Bitmap.h"
#include "skinui/render/TextCaret.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace SkinUI::NativeEditDetail {
namespace {

constexpr wchar_t kStateProperty[] = L"SkinUI.NativeEdit";

UIRect TextArea(WindowHandle window, const EditState& state)
{
    const platform::WinRect client = platform::GetClientRectangle(window);
    UIRect area{state.marginLeft, 0, client.right - state.marginRight, client.bottom};
    // Keeps the text area at least one pixel wide even when the margins exceed the client width.
    if (area.right <= area.left) area.right = area.left + 1;
    return area;
}

}  // namespace

EditState::EditState() = default;
EditState::~EditState() = default;

const CFont& EditState::Font()
{
    if (font) return *font;
    // The fallback font is created on first need and reused afterwards.
    if (!fallbackFont) fallbackFont = CFont::Create(FontStyle{});
    return *fallbackFont;
}

EditState* StateOf(WindowHandle window)
{
    return static_cast<EditState*>(platform::GetWindowProperty(window, kStateProperty));
}

bool AttachState(WindowHandle window, std::unique_ptr<EditState> state)
{
    // Ownership passes to the property only once it is set; on failure the unique_ptr still frees
    // the state.
    if (!platform::SetWindowProperty(window, kStateProperty, state.get())) return false;
    state.release();
    return true;
}

std::unique_ptr<EditState> DetachState(WindowHandle window)
{
    return std::unique_ptr<EditState>(static_cast<EditState*>(platform::RemoveWindowProperty(window, kStateProperty)));
}

LineLayout Layout(WindowHandle window, EditState& state)
{
    LineLayout line;
    const std::wstring& text = state.buffer.Text();
    line.display = state.passwordChar ? std::wstring(text.size(), state.passwordChar) : text;
    line.compositionStart = state.buffer.Caret();
    line.compositionLength = state.composition.size();
    // The mask keeps one character per position, so the buffer caret is also the composition's
    // display position.
    line.display.insert(line.compositionStart, state.composition);
    line.offsets = MeasureCaretOffsets(state.Font(), line.display);
    line.area = TextArea(window, state);
    const int room = line.area.Width();
    const uint32_t style = platform::GetWindowStyle(window);
    if (line.Width() < room) {
        // Alignment only matters while the whole line fits.
        state.scroll = 0;
        line.origin = line.area.left;
        // Example: room 100 and width 60 put the origin 20 pixels in when centred, or 39 when
        // right-aligned.
        if (style & ES_CENTER) line.origin += (room - line.Width()) / 2;
        else if (style & ES_RIGHT) line.origin += room - 1 - line.Width();
    } else {
        // Example: width 300 and room 100 allow a scroll of 0 to 201.
        state.scroll = std::clamp(state.scroll, 0, line.Width() + 1 - room);
        line.origin = line.area.left - state.scroll;
    }
    return line;
}

size_t CaretDisplayIndex(const EditState& state, const LineLayout& line)
{
    return line.compositionStart +
           static_cast<size_t>(std::clamp(state.compositionCaret, 0, static_cast<int>(line.compositionLength)));
}

// Scrolls by a quarter of the area when the caret leaves it, so typing at
// the edge does not scroll on every character.
void ScrollToCaret(WindowHandle window, EditState& state)
{
    LineLayout line = Layout(window, state);
    const int room = line.area.Width();
    if (line.Width() < room) return;
    const int caret = line.offsets[CaretDisplayIndex(state, line)];
    const int maxScroll = line.Width() + 1 - room;
    // Example: room 100, scroll 0 and caret at 250 give scroll 250 - 100 + 1 + 25 = 176, inside
    // the maximum of width + 1 - room.
    if (caret < state.scroll) state.scroll = caret - room / 4;
    else if (caret > state.scroll + room - 1) state.scroll = caret - room + 1 + room / 4;
    state.scroll = std::clamp(state.scroll, 0, maxScroll);
}

UIRect LineBand(WindowHandle window, EditState& state)
{
    const int height = platform::GetClientRectangle(window).bottom;
    const int lineHeight = std::min(state.Font().Height(), height);
    // Only top and bottom are filled in: a band centred vertically and no taller than the client.
    const int top = (height - lineHeight) / 2;
    return {0, top, 0, top + lineHeight};
}

platform::WinRect CaretRect(WindowHandle window, EditState& state)
{
    const LineLayout line = Layout(window, state);
    const UIRect band = LineBand(window, state);
    const int x = line.X(CaretDisplayIndex(state, line));
    return {x, band.top, x + 1, band.bottom};
}

// The buffer position nearest to a point's x.
size_t HitIndex(WindowHandle window, EditState& state, int x)
{
    const LineLayout line = Layout(window, state);
    size_t best = 0;
    int bestDistance = INT_MAX;
    // The strict < keeps the leftmost of two equally near positions.
    for (size_t i = 0; i < line.offsets.size(); ++i) {
        const int distance = std::abs(line.X(i) - x);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    // Display positions after the composition shift back by its length, and those inside it map to
    // its start. With start 3 and length 2, 4 gives 3 and 6 gives 4.
    if (best > line.compositionStart + line.compositionLength) return best - line.compositionLength;
    return std::min(best, line.compositionStart);
}

bool IsReadOnly(WindowHandle window) { return (platform::GetWindowStyle(window) & ES_READONLY) != 0; }

}  // namespace SkinUI::NativeEditDetail
