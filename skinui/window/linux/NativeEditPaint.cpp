/*
 * Repaints the whole edit into a bitmap kept with the window state and presents it. Colours come
 * from the parent through WM_CTLCOLOREDIT or WM_CTLCOLORSTATIC. The line from Layout is then drawn
 * in layers: background, text, a selection highlight with its text drawn again in the selection
 * colour, the composition underline, and the caret.
 */
#include "skinui/window/linux/NativeEditInternals.h"

#include "skinui/render/Bitmap.h"
#include "skinui/render/Canvas.h"
#include "skinui/render/TextStyle.h"
#include "skinui/window/NativeEdit.h"

#include <algorithm>

namespace SkinUI::NativeEditDetail {
namespace {

constexpr unsigned kTextStyle = kDtSingleLine | kDtVCenter | kDtNoPrefix;
constexpr UIColor kSelectionBackground = 0xFF3399FF;
constexpr UIColor kSelectionText = 0xFFFFFFFF;
constexpr UIColor kGrayText = 0xFF6D6D6D;
constexpr UIColor kStaticBackground = 0xFFF0F0F0;

EditColors AskColors(WindowHandle window)
{
    const bool enabled = platform::IsWindowEnabled(window);
    const bool readOnly = IsReadOnly(window);
    EditColors colors;
    // Disabled and read-only fields get the static background, and only disabled ones get grey
    // text. The parent may change both through the pointer in wParam.
    if (!enabled || readOnly) {
        colors.background = kStaticBackground;
        if (!enabled) colors.text = kGrayText;
    }
    if (const WindowHandle parent = platform::GetParentWindow(window)) {
        platform::SendWindowMessage(parent, (enabled && !readOnly) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                                    reinterpret_cast<uintptr_t>(&colors), reinterpret_cast<intptr_t>(window));
    }
    return colors;
}

}  // namespace

void Paint(WindowHandle window)
{
    const platform::WinRect dirty = platform::BeginWindowPaint(window);
    const EditColors colors = AskColors(window);
    EditState* state = StateOf(window);  // the parent ran code above
    // Painting stops if the parent's colour handling left the window dead or without state.
    if (!platform::IsWindowAlive(window) || !state) return;
    const platform::WinRect client = platform::GetClientRectangle(window);
    if (client.IsEmpty()) return;
    // The bitmap is recreated only when the client size changes.
    if (!state->bitmap || state->bitmap->Width() != client.right || state->bitmap->Height() != client.bottom) {
        state->bitmap = CBitmap::Create(client.right, client.bottom);
        if (!state->bitmap) return;
    }
    CBitmap& bitmap = *state->bitmap;
    bitmap.Clear(0);
    CRenderCanvas canvas(bitmap);
    canvas.FillRect({0, 0, client.right, client.bottom}, colors.background);

    const LineLayout line = Layout(window, *state);
    const UIRect band = LineBand(window, *state);
    const CFont& font = state->Font();
    // Clipping to the text area keeps scrolled text out of the margins.
    canvas.PushClip(line.area);
    const UIRect textRect{line.origin, 0, line.origin + line.Width() + 1, client.bottom};
    // With kDtNoClip, glyphs are limited only by the pushed clip, which is the text area.
    canvas.DrawText(line.display, textRect, font, colors.text, kTextStyle | kDtNoClip);

    // The selection is shown only while the window has focus.
    if (state->focused && state->buffer.HasSelection()) {
        const UIRect selection{line.X(line.DisplayIndex(state->buffer.SelStart())), band.top,
                               line.X(line.DisplayIndex(state->buffer.SelEnd())), band.bottom};
        canvas.FillRect(selection, kSelectionBackground);
        // Drawing the text again, clipped to the highlight, gives the selected characters the
        // selection colour.
        canvas.PushClip(selection);
        canvas.DrawText(line.display, textRect, font, kSelectionText, kTextStyle | kDtNoClip);
        canvas.PopClip();
    }
    if (line.compositionLength) {
        // The underline sits one pixel below the ascent and never below the last client row.
        const int y = std::min(band.top + font.Ascent() + 1, client.bottom - 1);
        canvas.FillRect(
            {line.X(line.compositionStart), y, line.X(line.compositionStart + line.compositionLength), y + 1},
            colors.text);
    }
    if (state->focused && state->caretOn) {
        const platform::WinRect caret = CaretRect(window, *state);
        // The caret uses the text colour with alpha forced to full.
        canvas.FillRect({caret.left, caret.top, caret.right, caret.bottom}, colors.text | 0xFF000000u);
    }
    canvas.PopClip();
    bitmap.MarkDirty();
    const platform::PixelView pixels{bitmap.Row(0), bitmap.Width(), bitmap.Height(), bitmap.Stride()};
    // The whole line was drawn again: all of it goes out (the window is small).
    (void)dirty;
    platform::PresentWindowPixels(window, pixels, client);
}

}  // namespace SkinUI::NativeEditDetail
