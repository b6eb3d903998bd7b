#pragma once
// The platform's single-line edit window: a window class named "Edit". On
// Windows it is the system's own class (win32/SystemEdit.cpp); elsewhere the
// framework brings one (linux/), whose procedure edits one line of text and
// draws it into the window's own pixels, answering what the system's class
// answers as described below. Register it once with RegisterNativeEditClass;
// create windows of it (or of a class derived from it) with
// platform::CreateNativeWindow. The creation title is the initial text.
//
// Styles: ES_CENTER / ES_RIGHT (alignment while the text fits), ES_PASSWORD
// ('*' until EM_SETPASSWORDCHAR), ES_READONLY, ES_NUMBER (typed and pasted
// text must be digits), ES_AUTOHSCROLL (the line always scrolls sideways to
// keep the caret visible; the flag is accepted for compatibility).
//
// Messages it answers, with the Windows meanings:
//   WM_SETTEXT (lParam: const wchar_t*, null-terminated; not cut to the
//   limit; caret to the start; EN_CHANGE follows), WM_GETTEXT (wParam:
//   buffer size in characters including the terminator, lParam: wchar_t*;
//   answers the count copied), WM_GETTEXTLENGTH, WM_SETFONT (wParam:
//   CFont::NativeEditHandle(), kept, not owned; lParam: redraw), WM_GETFONT, EM_SETSEL (start,
//   end; start -1 removes the selection, end -1 means the end), EM_GETSEL
//   (wParam/lParam: optional uint32_t* for start and end; answers
//   MakeLParam(start, end)), EM_LIMITTEXT (characters; 0 = no practical
//   limit; default 30000), EM_SETPASSWORDCHAR (0 shows the text),
//   EM_SETREADONLY, EM_SETMARGINS (EC_LEFTMARGIN / EC_RIGHTMARGIN, lParam
//   MakeLParam(left, right) in pixels), WM_COPY, WM_CUT, WM_PASTE, WM_CLEAR.
//
// Input: editing keys arrive as WM_KEYDOWN (arrows and Home/End, with Shift
// to select and Ctrl to jump words; Backspace, Delete, Shift+Delete,
// Ctrl+Insert, Shift+Insert, Ctrl+A/C/X/V); text arrives as WM_CHAR, where
// control characters (Enter, Tab, Backspace as characters) insert nothing.
// WM_IME_COMPOSITION (lParam: const platform::CompositionText*) shows the
// input method's uncommitted text underlined at the caret without changing
// the text. Mouse: click places the caret, drag (and Shift+click) selects,
// double click selects a word.
//
// Notifications to the parent window: WM_COMMAND with wParam =
// MakeWParam(0, EN_CHANGE / EN_SETFOCUS / EN_KILLFOCUS) and lParam = the
// edit window, after every change of the text (typing, deleting, pasting,
// WM_SETTEXT). Colours: before painting, WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC
// while read-only or disabled) goes to the parent with wParam = EditColors*
// holding the defaults and lParam = the edit window; whoever answers it
// gives the colours with platform::AnswerEditColors.
//
// A window of this class lives on its creator's thread; its state is freed
// with the window.
#include "platform/Window.h"
#include "skinui/render/Geometry.h"

#include <cstdint>

#ifndef EC_LEFTMARGIN
#define EC_LEFTMARGIN 0x0001
#define EC_RIGHTMARGIN 0x0002
#endif

namespace SkinUI {

inline constexpr wchar_t kNativeEditClassName[] = L"Edit";

// The colours of one paint of an edit window (0xAARRGGBB).
using EditColors = platform::EditColors;

// Registers the "Edit" class on first use; later calls only report whether
// it is registered. Needs an open display.
bool RegisterNativeEditClass();

// wParam of WM_COMMAND: a control id and a notification code.
constexpr uintptr_t MakeWParam(int low, int high)
{
    return (static_cast<uintptr_t>(static_cast<uint16_t>(high)) << 16) | static_cast<uint16_t>(low);
}

}  // namespace SkinUI
