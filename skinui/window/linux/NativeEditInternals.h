#pragma once
// The native edit window's own parts, shared by its files: the state kept
// with each window, where the line's characters stand in pixels (layout,
// scrolling, hit testing) and painting. Not for use outside the class.
#include "platform/Window.h"
#include "skinui/render/Font.h"
#include "skinui/render/Geometry.h"
#include "skinui/window/linux/EditBuffer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace SkinUI {

class CBitmap;

namespace NativeEditDetail {

using platform::WindowHandle;

struct EditState {
    CEditBuffer buffer;
    wchar_t passwordChar = 0;  // 0: the text is shown
    const CFont* font = nullptr;
    std::unique_ptr<CFont> fallbackFont;
    int marginLeft = 0;
    int marginRight = 0;
    int scroll = 0;  // pixels of text hidden left of the text area
    bool focused = false;
    bool caretOn = false;
    bool dragging = false;
    wchar_t pendingHigh = 0;  // first half of a surrogate pair typed as two characters
    std::wstring composition;
    int compositionCaret = 0;
    std::unique_ptr<CBitmap> bitmap;  // the last picture presented

    EditState();
    ~EditState();
    const CFont& Font();
};

// The window's state, or null before WM_NCCREATE and after WM_NCDESTROY.
EditState* StateOf(WindowHandle window);
bool AttachState(WindowHandle window, std::unique_ptr<EditState> state);
std::unique_ptr<EditState> DetachState(WindowHandle window);

// One line as it is drawn: the (masked) text with the composition at the
// caret, where each character's caret stands and where the line starts.
struct LineLayout {
    std::wstring display;
    std::vector<int> offsets;
    size_t compositionStart = 0;
    size_t compositionLength = 0;
    UIRect area;     // the text area (client less margins)
    int origin = 0;  // x of the line's left edge

    int Width() const { return offsets.back(); }
    int X(size_t displayIndex) const { return origin + offsets[std::min(displayIndex, display.size())]; }
    size_t DisplayIndex(size_t bufferIndex) const
    {
        return bufferIndex <= compositionStart ? bufferIndex : bufferIndex + compositionLength;
    }
};

// Lays the line out in the window as it is now; keeps the scroll offset
// inside what the line allows.
LineLayout Layout(WindowHandle window, EditState& state);
size_t CaretDisplayIndex(const EditState& state, const LineLayout& line);
// Scrolls so that the caret is inside the text area.
void ScrollToCaret(WindowHandle window, EditState& state);
// The rows of one line of text, centred in the client area.
UIRect LineBand(WindowHandle window, EditState& state);
// The caret's rectangle in client coordinates (outside the text area when
// the line is scrolled away from it).
platform::WinRect CaretRect(WindowHandle window, EditState& state);
// The text position nearest to a client x.
size_t HitIndex(WindowHandle window, EditState& state, int x);

bool IsReadOnly(WindowHandle window);
// Asks the parent for colours, draws and presents the window's pixels.
void Paint(WindowHandle window);

}  // namespace NativeEditDetail
}  // namespace SkinUI
