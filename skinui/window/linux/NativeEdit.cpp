/*
 * Window procedure for a single-line edit control whose EditState is attached to each window.
 * Dispatch routes each message to a handler that edits the state's CEditBuffer and then calls
 * AfterCaretMove, which rescrolls, restarts the caret blink and redraws, in that order. Handlers
 * report whether the text changed. Dispatch sends EN_CHANGE to the parent only after all other
 * work, since the parent's handling may destroy the window. The state exists from WM_NCCREATE to
 * WM_NCDESTROY; messages outside that span go to the default procedure.
 */
#include "skinui/window/NativeEdit.h"

#include "platform/Window.h"
#include "skinui/window/linux/NativeEditInternals.h"

#include <algorithm>
#include <memory>
#include <string>

namespace SkinUI {
namespace {

using namespace NativeEditDetail;

// Timer id of the caret blink; WM_TIMER with any other id is ignored.
constexpr uintptr_t kCaretTimer = 1;
constexpr uint32_t kCaretBlinkMs = 500;

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// An empty text counts as digits, so deletions still pass the ES_NUMBER check.
bool IsDigits(std::wstring_view text)
{
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}
// Tests bit 0x8000 of the platform key state for the key.
bool KeyDown(int key) { return (platform::GetKeyStateOf(key) & 0x8000) != 0; }

void Redraw(WindowHandle window) { platform::InvalidateWindowRect(window, nullptr); }

// The caret shows at once after anything moved it, then blinks again.
void RestartBlink(WindowHandle window, EditState& state)
{
    // An unfocused window keeps its caret hidden and starts no blink timer.
    if (!state.focused) return;
    state.caretOn = true;
    platform::SetWindowTimer(window, kCaretTimer, kCaretBlinkMs);
}

void AfterCaretMove(WindowHandle window, EditState& state)
{
    // Scrolls first so the redraw paints with the new scroll offset.
    ScrollToCaret(window, state);
    RestartBlink(window, state);
    Redraw(window);
}

// Last step of any change: the parent may do anything, even destroy us.
void Notify(WindowHandle window, int code)
{
    // The code is packed with id 0 into wParam and the window goes in lParam. A window without a
    // parent sends no notification.
    const WindowHandle parent = platform::GetParentWindow(window);
    if (parent)
        platform::SendWindowMessage(parent, WM_COMMAND, MakeWParam(0, code), reinterpret_cast<intptr_t>(window));
}

// Typed or pasted text replacing the selection; true when the text changed.
bool Insert(WindowHandle window, EditState& state, std::wstring_view text)
{
    // Read-only refuses all input, and under ES_NUMBER one non-digit rejects the whole text. The
    // caret is still rescrolled and redrawn when nothing changed.
    if (IsReadOnly(window)) return false;
    if ((platform::GetWindowStyle(window) & ES_NUMBER) && !IsDigits(text)) return false;
    const bool changed = state.buffer.ReplaceSelection(text);
    AfterCaretMove(window, state);
    return changed;
}

bool Paste(WindowHandle window, EditState& state)
{
    std::wstring text = platform::GetClipboardText();
    // One line only: what follows the first line break stays out.
    if (const size_t end = text.find_first_of(L"\r\n"); end != std::wstring::npos) text.resize(end);
    if (text.empty()) return false;
    return Insert(window, state, text);
}

void Copy(const EditState& state)
{
    // A password never leaves its field.
    if (state.passwordChar || !state.buffer.HasSelection()) return;
    platform::SetClipboardText(state.buffer.SelectedText());
}

bool Cut(WindowHandle window, EditState& state)
{
    // Cut is refused in password and read-only fields. It copies first, then deletes the selection
    // through Insert.
    if (state.passwordChar || IsReadOnly(window) || !state.buffer.HasSelection()) return false;
    Copy(state);
    return Insert(window, state, {});
}

bool Clear(WindowHandle window, EditState& state)
{
    if (IsReadOnly(window) || !state.buffer.HasSelection()) return false;
    return Insert(window, state, {});
}

// ---- keyboard -------------------------------------------------------------

bool OnKeyDown(WindowHandle window, EditState& state, int key)
{
    const bool shift = KeyDown(VK_SHIFT);
    const bool ctrl = KeyDown(VK_CONTROL);
    using Move = CEditBuffer::Move;
    // Caret moves never change the text, so they always answer false.
    auto move = [&](Move m) {
        state.buffer.MoveCaret(m, shift);
        AfterCaretMove(window, state);
        return false;
    };
    auto erase = [&](bool backward) {
        // Deletion keys do nothing in read-only fields, though caret movement still works there.
        if (IsReadOnly(window)) return false;
        const bool changed = backward ? state.buffer.DeleteBackward() : state.buffer.DeleteForward();
        AfterCaretMove(window, state);
        return changed;
    };
    switch (key) {
    case VK_LEFT: return move(ctrl ? Move::WordLeft : Move::Left);
    case VK_RIGHT: return move(ctrl ? Move::WordRight : Move::Right);
    case VK_HOME: return move(Move::Home);
    case VK_END: return move(Move::End);
    case VK_BACK: return erase(true);
    case VK_DELETE: return shift ? Cut(window, state) : erase(false);
    // Ctrl+Insert copies and Shift+Insert pastes; with both held, only the copy runs.
    case VK_INSERT:
        if (ctrl) Copy(state);
        else if (shift) return Paste(window, state);
        return false;
    default: break;
    }
    // Letter shortcuts need Ctrl without Shift, and key codes are compared with uppercase letters.
    if (!ctrl || shift) return false;
    switch (key) {
    case 'A':
        state.buffer.SelectAll();
        AfterCaretMove(window, state);
        return false;
    case 'C': Copy(state); return false;
    case 'X': return Cut(window, state);
    case 'V': return Paste(window, state);
    default: return false;
    }
}

bool OnChar(WindowHandle window, EditState& state, wchar_t c)
{
    state.composition.clear();
    if (IsHighSurrogate(c)) {
        // A high surrogate is held until its low half arrives; a low half without one is dropped.
        state.pendingHigh = c;
        return false;
    }
    std::wstring text;
    if (IsLowSurrogate(c)) {
        if (!state.pendingHigh) return false;
        if constexpr (sizeof(wchar_t) == 4) {
            // Example: 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            text.push_back(static_cast<wchar_t>(0x10000 + ((state.pendingHigh - 0xD800) << 10) + (c - 0xDC00)));
        } else {
            text = {state.pendingHigh, c};
        }
    } else {
        text.push_back(c);
    }
    state.pendingHigh = 0;
    // Control characters are keys, handled at key-down; Enter never enters
    // a single line.
    if (text.size() == 1 && (static_cast<uint32_t>(text[0]) < 0x20 || text[0] == 0x7F)) return false;
    return Insert(window, state, text);
}

bool OnComposition(WindowHandle window, EditState& state, const platform::CompositionText* composition)
{
    bool changed = false;
    if (IsReadOnly(window) || state.passwordChar || !composition) {
        state.composition.clear();
    } else {
        // Composing over a selection replaces it, as typing would.
        if (state.composition.empty() && !composition->text.empty() && state.buffer.HasSelection())
            changed = state.buffer.ReplaceSelection({});
        // The composition stays outside the buffer. Layout shows it at the caret until it is
        // cleared by a typed character, focus loss or the end of composition.
        state.composition = composition->text;
        state.compositionCaret = composition->caret;
    }
    AfterCaretMove(window, state);
    if (state.focused) platform::StartTextInput(window, CaretRect(window, state));
    return changed;
}

// ---- mouse ----------------------------------------------------------------

void OnButtonDown(WindowHandle window, EditState*& state, uintptr_t wParam, intptr_t lParam, bool doubleClick)
{
    if (platform::GetKeyboardFocus() != window) {
        platform::SetKeyboardFocus(window);
        // Focus changes run other windows' code, which may destroy this one.
        if (!platform::IsWindowAlive(window) || !(state = StateOf(window))) return;
    }
    const size_t index = HitIndex(window, *state, platform::PointX(lParam));
    if (doubleClick) {
        const auto [start, end] = state->buffer.WordAt(index);
        // A double-click selects the word or run of spaces under the pointer and starts no drag.
        state->buffer.Select(static_cast<long>(start), static_cast<long>(end));
    } else {
        state->buffer.SetCaret(index, (wParam & MK_SHIFT) != 0);
        // Capture keeps mouse moves coming while the button is held outside the window.
        platform::SetMouseCapture(window);
        state->dragging = true;
    }
    AfterCaretMove(window, *state);
}

void OnButtonUp(WindowHandle window, EditState& state)
{
    if (!state.dragging) return;
    state.dragging = false;
    if (platform::GetMouseCapture() == window) platform::ReleaseMouseCapture();
}

void OnMouseMove(WindowHandle window, EditState& state, uintptr_t wParam, intptr_t lParam)
{
    if (!state.dragging) return;
    // A press forwarded without its release must not leave a drag behind.
    if (!(wParam & MK_LBUTTON)) {
        OnButtonUp(window, state);
        return;
    }
    const size_t index = HitIndex(window, state, platform::PointX(lParam));
    // No redraw while the pointer stays on the same character.
    if (index == state.buffer.Caret()) return;
    state.buffer.SetCaret(index, true);
    AfterCaretMove(window, state);
}

// ---- focus ----------------------------------------------------------------

void OnSetFocus(WindowHandle window, EditState& state)
{
    // Focused is set first so that RestartBlink, called from AfterCaretMove, starts the timer.
    state.focused = true;
    AfterCaretMove(window, state);
    platform::StartTextInput(window, CaretRect(window, state));
}

void OnKillFocus(WindowHandle window, EditState& state)
{
    // Drops everything that belongs to input in progress: the drag, the composition and a
    // half-typed surrogate pair.
    state.focused = false;
    state.caretOn = false;
    state.dragging = false;
    state.composition.clear();
    state.pendingHigh = 0;
    platform::KillWindowTimer(window, kCaretTimer);
    platform::StopTextInput(window);
    Redraw(window);
}

// ---- the procedure ----------------------------------------------------------

intptr_t CopyText(const EditState& state, uintptr_t capacity, intptr_t buffer)
{
    auto* out = reinterpret_cast<wchar_t*>(buffer);
    if (!out || capacity == 0) return 0;
    // capacity includes the terminator. With capacity 4 and text "hello" it copies 3 characters,
    // writes 0 at index 3 and returns 3.
    const size_t count = std::min<size_t>(capacity - 1, state.buffer.Text().size());
    std::copy_n(state.buffer.Text().data(), count, out);
    out[count] = 0;
    return static_cast<intptr_t>(count);
}

bool Create(WindowHandle window, intptr_t lParam)
{
    auto state = std::make_unique<EditState>();
    // The creation title becomes the text, and ES_PASSWORD at creation masks it with '*'.
    if (const auto* create = reinterpret_cast<const platform::CreateStruct*>(lParam)) {
        state->buffer.SetText(create->title);
        if (create->style & ES_PASSWORD) state->passwordChar = L'*';
    }
    // If the property cannot be set, the state is freed here and WM_NCCREATE answers 0.
    return AttachState(window, std::move(state));
}

intptr_t Dispatch(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == WM_NCCREATE) return Create(window, lParam) ? 1 : 0;
    EditState* state = StateOf(window);
    if (!state) return platform::DefaultWindowProc(window, message, wParam, lParam);

    // Handlers answer whether the text changed; EN_CHANGE goes out last.
    bool changed = false;
    intptr_t result = 0;
    switch (message) {
    // The detached state is destroyed at the end of this statement, before the default procedure
    // runs; later messages find no state.
    case WM_NCDESTROY: DetachState(window); return platform::DefaultWindowProc(window, message, wParam, lParam);
    case WM_DESTROY:
        if (state->focused) platform::StopTextInput(window);
        platform::KillWindowTimer(window, kCaretTimer);
        return 0;
    case WM_PAINT: Paint(window); return 0;
    // Answers 1 without erasing, because Paint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR: platform::SetCursorShape(platform::CursorShape::IBeam); return 1;
    case WM_SETTEXT:
        // A null lParam sets an empty text. The composition and scroll are reset before
        // rescrolling.
        state->buffer.SetText(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"");
        state->composition.clear();
        state->scroll = 0;
        AfterCaretMove(window, *state);
        changed = true;  // reported even when the text is the same, as edits always did
        result = 1;
        break;
    case WM_GETTEXT: return CopyText(*state, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<intptr_t>(state->buffer.Text().size());
    case WM_SETFONT:
        // The font is only pointed to, not owned; while it is null, EditState::Font uses its own
        // fallback. A non-zero lParam asks for a redraw.
        state->font = reinterpret_cast<const CFont*>(wParam);
        ScrollToCaret(window, *state);
        if (lParam) Redraw(window);
        return 0;
    case WM_GETFONT: return reinterpret_cast<intptr_t>(state->font);
    case EM_SETSEL:
        // wParam goes through intptr_t so that a start of -1 arrives negative and removes the
        // selection.
        state->buffer.Select(static_cast<long>(static_cast<intptr_t>(wParam)), static_cast<long>(lParam));
        AfterCaretMove(window, *state);
        return 0;
    case EM_GETSEL: {
        const auto start = static_cast<uint32_t>(state->buffer.SelStart());
        const auto end = static_cast<uint32_t>(state->buffer.SelEnd());
        if (auto* out = reinterpret_cast<uint32_t*>(wParam)) *out = start;
        if (auto* out = reinterpret_cast<uint32_t*>(lParam)) *out = end;
        // The pointers receive the full values, but the return packs both ends capped at 0xFFFF.
        // Example: a selection ending at 70000 returns 65535 as its end.
        return platform::MakeLParam(static_cast<int>(std::min<uint32_t>(start, 0xFFFF)),
                                    static_cast<int>(std::min<uint32_t>(end, 0xFFFF)));
    }
    case EM_LIMITTEXT: state->buffer.SetLimit(wParam); return 0;
    case EM_SETPASSWORDCHAR: {
        // 0 shows the text. The ES_PASSWORD style is kept in step, and the line is laid out again
        // since the masked width may differ.
        state->passwordChar = static_cast<wchar_t>(wParam);
        const uint32_t style = platform::GetWindowStyle(window);
        platform::SetWindowStyle(window, state->passwordChar ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD));
        AfterCaretMove(window, *state);
        return 0;
    }
    case EM_SETREADONLY: {
        const uint32_t style = platform::GetWindowStyle(window);
        // Only the style changes; IsReadOnly reads it on each input.
        platform::SetWindowStyle(window, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
        Redraw(window);
        return 1;
    }
    case EM_SETMARGINS:
        // The left margin comes from the low word and the right from the high word; negative
        // values are taken as 0.
        if (wParam & EC_LEFTMARGIN) state->marginLeft = std::max(0, platform::LowWord(lParam));
        if (wParam & EC_RIGHTMARGIN) state->marginRight = std::max(0, platform::HighWord(lParam));
        AfterCaretMove(window, *state);
        return 0;
    case WM_SIZE:
    case WM_ENABLE: AfterCaretMove(window, *state); return 0;
    case WM_SETFOCUS:
        OnSetFocus(window, *state);
        Notify(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(window, *state);
        Notify(window, EN_KILLFOCUS);
        return 0;
    case WM_TIMER:
        if (wParam != kCaretTimer) return 0;
        // An unfocused window forces the caret off instead of toggling it.
        state->caretOn = state->focused && !state->caretOn;
        Redraw(window);
        return 0;
    case WM_KEYDOWN: changed = OnKeyDown(window, *state, static_cast<int>(wParam)); break;
    case WM_CHAR: changed = OnChar(window, *state, static_cast<wchar_t>(wParam)); break;
    case WM_IME_STARTCOMPOSITION: return 0;
    case WM_IME_COMPOSITION:
        changed = OnComposition(window, *state, reinterpret_cast<const platform::CompositionText*>(lParam));
        break;
    case WM_IME_ENDCOMPOSITION:
        state->composition.clear();
        Redraw(window);
        return 0;
    case WM_COPY: Copy(*state); return 0;
    case WM_CUT: changed = Cut(window, *state); break;
    case WM_PASTE: changed = Paste(window, *state); break;
    case WM_CLEAR: changed = Clear(window, *state); break;
    // Passed by pointer reference so the handler can refresh it after a focus change.
    case WM_LBUTTONDOWN: OnButtonDown(window, state, wParam, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: OnButtonDown(window, state, wParam, lParam, true); return 0;
    case WM_MOUSEMOVE: OnMouseMove(window, *state, wParam, lParam); return 0;
    case WM_LBUTTONUP: OnButtonUp(window, *state); return 0;
    // Losing capture any other way ends the drag too.
    case WM_CAPTURECHANGED: state->dragging = false; return 0;
    default: return platform::DefaultWindowProc(window, message, wParam, lParam);
    }
    // Only the cases that break out of the switch reach here, so EN_CHANGE follows all state
    // updates.
    if (changed) Notify(window, EN_CHANGE);
    return result;
}

intptr_t EditProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The platform calls in from its dispatcher: nothing may escape.
    try {
        // Any exception from a handler becomes a 0 result.
        return Dispatch(window, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

}  // namespace

bool RegisterNativeEditClass()
{
    platform::WindowClassInfo existing;
    // An existing class counts as success only when it was registered with this procedure.
    if (platform::GetWindowClassInfo(kNativeEditClassName, existing)) return existing.proc == EditProc;
    platform::WindowClassInfo info;
    info.name = kNativeEditClassName;
    info.proc = EditProc;
    // Asks for double-click messages, which select words.
    info.style = CS_DBLCLKS;
    info.cursor = platform::CursorShape::IBeam;
    return platform::RegisterWindowClass(info);
}

}  // namespace SkinUI
