// The native "Edit" window class on the headless display, as a child of a
// plain window that records what an edit tells its parent: typed and
// injected input, keys, clipboard, limits, styles, scrolling, input-method
// composition and the pixels it presents.
#include "EditTestSupport.h"

#include "skinui/render/Font.h"
#include "skinui/window/NativeEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace EditTest;
namespace headless = platform::headless;
using platform::WindowHandle;
using SkinUI::EditColors;

// Opaque colours in the same 32-bit form that captured pixels are compared in.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;

// What the parent window saw.
struct ParentLog {
    // One WM_COMMAND as the parent saw it: the notification code from the high word of wParam and
    // the sending edit from lParam.
    struct Command {
        int code;
        WindowHandle from;
    };
    std::vector<Command> commands;
    std::vector<uint32_t> colorRequests;  // WM_CTLCOLOREDIT / WM_CTLCOLORSTATIC
    // Handed back for every colour request. The first value is the text colour and the second the
    // background: tests that set kRed first find the caret in red, and a kGreen second value fills
    // the background.
    EditColors colors{0xFF000000, kWhite};

    // Counts commands matching both the code and the sender; Changes uses it with EN_CHANGE.
    int Count(int code, WindowHandle from) const
    {
        int n = 0;
        for (const auto& c : commands) n += (c.code == code && c.from == from);
        return n;
    }
};

intptr_t ParentProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // User data is attached only after creation, so messages during CreateNativeWindow find no log
    // and go to the default procedure.
    auto* log = static_cast<ParentLog*>(platform::GetWindowUserData(window));
    if (log && message == WM_COMMAND)
        log->commands.push_back({platform::HighWord(wParam), reinterpret_cast<WindowHandle>(lParam)});
    if (log && (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC)) {
        log->colorRequests.push_back(message);
        *reinterpret_cast<EditColors*>(wParam) = log->colors;
        return 1;
    }
    return platform::DefaultWindowProc(window, message, wParam, lParam);
}

class NativeEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EnsureDisplay());
        platform::WindowClassInfo info;
        // Registered on the first SetUp only; later tests find the class already there.
        if (!platform::GetWindowClassInfo(L"NativeEditTestParent", info)) {
            info.name = L"NativeEditTestParent";
            info.proc = ParentProc;
            ASSERT_TRUE(platform::RegisterWindowClass(info));
        }
        m_parent = platform::CreateNativeWindow(0, L"NativeEditTestParent", L"edit test", WS_POPUP, 100, 100, 420, 160,
                                                nullptr, nullptr);
        ASSERT_NE(m_parent, nullptr);
        platform::SetWindowUserData(m_parent, &m_log);
        platform::ShowNativeWindow(m_parent, SW_SHOWNORMAL);
        // The font every edit gets through MakeEdit. Caret heights and pixel positions in the
        // tests depend on its size, 16.
        m_font = SkinUI::CFont::Create({L"", 16});
        Pump();
    }
    void TearDown() override
    {
        platform::DestroyNativeWindow(m_parent);
        Pump();
    }

    WindowHandle MakeEdit(uint32_t style, const wchar_t* text, int x = 10, int y = 10, int cx = 300, int cy = 30)
    {
        WindowHandle edit = platform::CreateNativeWindow(
            0, SkinUI::kNativeEditClassName, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, m_parent, nullptr);
        EXPECT_NE(edit, nullptr);
        // Sets the test font with redraw requested, so measurements never depend on a default
        // font.
        platform::SendWindowMessage(edit, WM_SETFONT, reinterpret_cast<uintptr_t>(m_font.get()), 1);
        return edit;
    }
    WindowHandle FocusedEdit(uint32_t style = 0, const wchar_t* text = L"")
    {
        WindowHandle edit = MakeEdit(style, text);
        platform::SetKeyboardFocus(edit);
        Pump();
        // Drops the focus notifications from the log, so each test counts only the changes it
        // causes.
        m_log.commands.clear();
        return edit;
    }
    void Select(WindowHandle edit, int start, int end)
    {
        // Start goes in wParam and end in lParam. The tests pass -1 as the end to select through
        // the end of the text.
        platform::SendWindowMessage(edit, EM_SETSEL, static_cast<uintptr_t>(start), end);
    }
    int Changes(WindowHandle edit) const { return m_log.Count(EN_CHANGE, edit); }
    // The caret: a line of the text colour as tall as the font.
    int CaretColumn(WindowHandle edit, uint32_t textColor)
    {
        Pump();
        // Pumps first so the capture shows the current caret state; -1 means no column of
        // textColor as tall as the font was found.
        return Capture(edit).ColumnWithRun(textColor, m_font->Height());
    }
    // Milliseconds from `start` until the caret is shown (or hidden), -1
    // after 3 s. A busy machine only makes a blink later, so a bound from
    // below is all a test can ask.
    int MsUntilCaret(WindowHandle edit, uint32_t textColor, bool shown,
                     std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now())
    {
        // Measured from start, which defaults to the moment of the call, so a caller can include
        // time spent before it.
        const auto elapsed = [&] {
            return static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                    .count());
        };
        while (elapsed() < 3000) {
            // Returns as soon as the caret's visibility matches shown, polling every 5 ms.
            if ((CaretColumn(edit, textColor) != -1) == shown) return elapsed();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

    WindowHandle m_parent = nullptr;
    ParentLog m_log;
    std::unique_ptr<SkinUI::CFont> m_font;
};

TEST_F(NativeEditTest, TypedTextIsInsertedAndEveryChangeReachesTheParent)
{
    WindowHandle edit = FocusedEdit();
    Type(L"abc");
    Type(L"中文输入");
    EXPECT_EQ(TextOf(edit), L"abc中文输入");
    // Seven characters typed, leaving an empty selection after the last one.
    EXPECT_EQ(SelectionOf(edit), std::make_pair(7u, 7u));
    EXPECT_EQ(Changes(edit), 7);  // one per character, each naming the edit

    // Setting the text reports a change too; asking for it does not.
    platform::SendWindowMessage(edit, WM_SETTEXT, 0, reinterpret_cast<intptr_t>(L"new"));
    EXPECT_EQ(TextOf(edit), L"new");
    EXPECT_EQ(Changes(edit), 8);
    // The length query returns 3 for "new" and, as the next check shows, raises no change.
    EXPECT_EQ(platform::SendWindowMessage(edit, WM_GETTEXTLENGTH, 0, 0), 3);
    EXPECT_EQ(Changes(edit), 8);
}

TEST_F(NativeEditTest, TheLimitCutsTypingAndPasting)
{
    WindowHandle edit = FocusedEdit();
    // A limit of 255: of 300 typed characters, 45 are dropped without any change notification.
    platform::SendWindowMessage(edit, EM_LIMITTEXT, 255, 0);
    Type(std::wstring(300, L'x'));
    EXPECT_EQ(TextOf(edit).size(), 255u);
    EXPECT_EQ(Changes(edit), 255);

    // Raising the limit to 260 leaves room for 5 more, so only the first five pasted characters go
    // in.
    platform::SendWindowMessage(edit, EM_LIMITTEXT, 260, 0);
    platform::SetClipboardText(L"0123456789");
    Chord({VK_CONTROL}, 'V');
    EXPECT_EQ(TextOf(edit), std::wstring(255, L'x') + L"01234");
}

TEST_F(NativeEditTest, EditingKeysMoveTheCaretSelectAndDelete)
{
    struct Step {
        std::vector<int> modifiers;
        int key;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::wstring text;
        uint32_t selStart, selEnd;
        int changes;
    };
    const Step shiftLeft{{VK_SHIFT}, VK_LEFT};
    // Each case runs in a fresh edit holding "hello world" with the caret at 11. For example, five
    // Shift+Left select 6 to 11 and Delete leaves "hello ". Ctrl+Left from 11 stops at 6, the
    // start of "world". Enter inserts nothing.
    const std::vector<Case> cases = {
        {"backspace twice", {{{}, VK_BACK}, {{}, VK_BACK}}, L"hello wor", 9, 9, 2},
        {"home, delete", {{{}, VK_HOME}, {{}, VK_DELETE}}, L"ello world", 0, 0, 1},
        {"shift+left x5, delete",
         {shiftLeft, shiftLeft, shiftLeft, shiftLeft, shiftLeft, {{}, VK_DELETE}},
         L"hello ",
         6,
         6,
         1},
        {"home, shift+right x3, backspace",
         {{{}, VK_HOME}, {{VK_SHIFT}, VK_RIGHT}, {{VK_SHIFT}, VK_RIGHT}, {{VK_SHIFT}, VK_RIGHT}, {{}, VK_BACK}},
         L"lo world",
         0,
         0,
         1},
        {"shift+home", {{{VK_SHIFT}, VK_HOME}}, L"hello world", 0, 11, 0},
        {"home, right, shift+end", {{{}, VK_HOME}, {{}, VK_RIGHT}, {{VK_SHIFT}, VK_END}}, L"hello world", 1, 11, 0},
        {"ctrl+left", {{{VK_CONTROL}, VK_LEFT}}, L"hello world", 6, 6, 0},
        {"ctrl+shift+left", {{{VK_CONTROL, VK_SHIFT}, VK_LEFT}}, L"hello world", 6, 11, 0},
        {"ctrl+a", {{{VK_CONTROL}, 'A'}}, L"hello world", 0, 11, 0},
        {"ctrl+a, left", {{{VK_CONTROL}, 'A'}, {{}, VK_LEFT}}, L"hello world", 0, 0, 0},
        {"delete at the end", {{{}, VK_DELETE}}, L"hello world", 11, 11, 0},
        {"enter", {{{}, VK_RETURN}}, L"hello world", 11, 11, 0},
    };
    for (const auto& c : cases) {
        WindowHandle edit = FocusedEdit(0, L"hello world");
        Select(edit, 11, 11);
        for (const auto& step : c.steps) Chord(step.modifiers, step.key);
        EXPECT_EQ(TextOf(edit), c.text) << c.name;
        EXPECT_EQ(SelectionOf(edit), std::make_pair(c.selStart, c.selEnd)) << c.name;
        EXPECT_EQ(Changes(edit), c.changes) << c.name;
        // Each case's edit is destroyed before the next one is made.
        platform::DestroyNativeWindow(edit);
    }
}

TEST_F(NativeEditTest, ControlCharactersInsertNothing)
{
    WindowHandle edit = FocusedEdit(0, L"abc");
    Select(edit, 3, 3);
    // Six control characters sent straight as WM_CHAR, bypassing key handling; none may be
    // inserted.
    for (wchar_t c : {L'\r', L'\n', L'\t', L'\b', wchar_t(0x1B), wchar_t(0x7F)})
        platform::SendWindowMessage(edit, WM_CHAR, c, 0);
    EXPECT_EQ(TextOf(edit), L"abc");
    EXPECT_EQ(Changes(edit), 0);
}

TEST_F(NativeEditTest, ClipboardCopyCutAndPasteOneLine)
{
    WindowHandle edit = FocusedEdit(0, L"hello");
    Chord({VK_CONTROL}, 'A');
    Chord({VK_CONTROL}, 'C');
    EXPECT_EQ(platform::GetClipboardText(), L"hello");
    // End collapses the selection to 5, so the paste appends.
    Press(VK_END);
    Chord({VK_CONTROL}, 'V');
    EXPECT_EQ(TextOf(edit), L"hellohello");

    Select(edit, 0, 5);
    Chord({VK_CONTROL}, 'X');
    EXPECT_EQ(TextOf(edit), L"hello");
    EXPECT_EQ(platform::GetClipboardText(), L"hello");

    // Only the first line of a multi-line text is pasted.
    platform::SetClipboardText(L"one\r\ntwo");
    // 0 to -1 selects all of "hellohello", which the pasted first line "one" replaces.
    Select(edit, 0, -1);
    Chord({VK_SHIFT}, VK_INSERT);
    EXPECT_EQ(TextOf(edit), L"one");

    // The messages do the same.
    Select(edit, 0, 2);
    // Cutting 0 to 2 of "one" leaves "e" and puts "on" on the clipboard. Pasting at 0 restores
    // "one". Copying 1 to 3 gives "ne", and clearing 1 to 3 leaves "o".
    platform::SendWindowMessage(edit, WM_CUT, 0, 0);
    EXPECT_EQ(TextOf(edit), L"e");
    EXPECT_EQ(platform::GetClipboardText(), L"on");
    platform::SendWindowMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(edit), L"one");
    Select(edit, 1, 3);
    platform::SendWindowMessage(edit, WM_COPY, 0, 0);
    EXPECT_EQ(platform::GetClipboardText(), L"ne");
    platform::SendWindowMessage(edit, WM_CLEAR, 0, 0);
    EXPECT_EQ(TextOf(edit), L"o");
}

TEST_F(NativeEditTest, ReadOnlyRefusesEveryChangeButSelectsAndCopies)
{
    // Each attempt below goes through a different path: typing, keys, clipboard chords, messages
    // and composition. None may change the text.
    WindowHandle edit = FocusedEdit(ES_READONLY, L"fixed");
    platform::SetClipboardText(L"pasted");
    Type(L"x");
    Press(VK_BACK);
    Press(VK_DELETE);
    Chord({VK_CONTROL}, 'V');
    Chord({VK_CONTROL}, 'A');
    Chord({VK_CONTROL}, 'X');
    platform::SendWindowMessage(edit, WM_PASTE, 0, 0);
    platform::SendWindowMessage(edit, WM_CLEAR, 0, 0);
    headless::InjectComposition(L"zi", 2);
    Pump();
    EXPECT_EQ(TextOf(edit), L"fixed");
    EXPECT_EQ(Changes(edit), 0);
    // Of all the attempts, only Ctrl+A had an effect, selecting 0 to 5.
    EXPECT_EQ(SelectionOf(edit), std::make_pair(0u, 5u));
    Chord({VK_CONTROL}, 'C');
    EXPECT_EQ(platform::GetClipboardText(), L"fixed");

    // wParam 0 lifts read-only. The typed x replaces the whole selection, leaving "x" and one
    // change.
    platform::SendWindowMessage(edit, EM_SETREADONLY, 0, 0);
    Type(L"x");
    EXPECT_EQ(TextOf(edit), L"x");
    EXPECT_EQ(Changes(edit), 1);
}

TEST_F(NativeEditTest, NumberOnlyTakesDigits)
{
    WindowHandle edit = FocusedEdit(ES_NUMBER);
    // Letters and the minus sign are dropped one character at a time.
    Type(L"12a3-4");
    EXPECT_EQ(TextOf(edit), L"1234");
    platform::SetClipboardText(L"56x");
    Chord({VK_CONTROL}, 'V');
    // A clipboard text with any non-digit is refused as a whole; an all-digit one is inserted.
    EXPECT_EQ(TextOf(edit), L"1234");
    platform::SetClipboardText(L"56");
    Chord({VK_CONTROL}, 'V');
    EXPECT_EQ(TextOf(edit), L"123456");
}

TEST_F(NativeEditTest, PasswordShowsOnlyThePasswordCharacterAndKeepsTheSecret)
{
    // Three edits of the same size side by side: the masked "secret", a plain row of six asterisks
    // and a plain "secret". Their captures are compared pixel for pixel.
    WindowHandle secret = MakeEdit(ES_PASSWORD, L"secret", 10, 10, 120, 30);
    WindowHandle stars = MakeEdit(0, L"******", 140, 10, 120, 30);
    WindowHandle plain = MakeEdit(0, L"secret", 270, 10, 120, 30);
    // The focus stays on the parent so no caret appears in the captures.
    platform::SetKeyboardFocus(m_parent);
    Pump();
    const Picture shown = Capture(secret);
    EXPECT_TRUE(shown == Capture(stars));
    EXPECT_FALSE(shown == Capture(plain));
    // first is -1 only when nothing but background is drawn, so the masked text is visibly drawn.
    EXPECT_NE(shown.InkSpan(kWhite).first, -1);

    // Another character through the message; 0 shows the text.
    platform::SendWindowMessage(secret, EM_SETPASSWORDCHAR, L'#', 0);
    platform::SendWindowMessage(stars, WM_SETTEXT, 0, reinterpret_cast<intptr_t>(L"######"));
    Pump();
    EXPECT_TRUE(Capture(secret) == Capture(stars));
    platform::SendWindowMessage(secret, EM_SETPASSWORDCHAR, 0, 0);
    Pump();
    EXPECT_TRUE(Capture(secret) == Capture(plain));

    // A password is never copied out.
    platform::SendWindowMessage(secret, EM_SETPASSWORDCHAR, L'*', 0);
    platform::SetClipboardText(L"before");
    platform::SetKeyboardFocus(secret);
    Chord({VK_CONTROL}, 'A');
    Chord({VK_CONTROL}, 'C');
    Chord({VK_CONTROL}, 'X');
    // Copy and cut both leave the clipboard as it was, and the cut leaves the text too.
    EXPECT_EQ(platform::GetClipboardText(), L"before");
    EXPECT_EQ(TextOf(secret), L"secret");
}

TEST_F(NativeEditTest, ColoursComeFromTheParent)
{
    // Red text on green. The editable edit asks with WM_CTLCOLOREDIT and the read-only one with
    // WM_CTLCOLORSTATIC; both must use the parent's answer.
    m_log.colors = {kRed, kGreen};
    WindowHandle edit = MakeEdit(0, L"", 10, 10, 120, 30);
    WindowHandle readOnly = MakeEdit(ES_READONLY, L"", 140, 10, 120, 30);
    Pump();
    // (5,5) falls on empty background in an edit with no text.
    EXPECT_EQ(Capture(edit).At(5, 5), kGreen);
    EXPECT_EQ(Capture(readOnly).At(5, 5), kGreen);
    EXPECT_NE(std::find(m_log.colorRequests.begin(), m_log.colorRequests.end(), uint32_t(WM_CTLCOLOREDIT)),
              m_log.colorRequests.end());
    EXPECT_NE(std::find(m_log.colorRequests.begin(), m_log.colorRequests.end(), uint32_t(WM_CTLCOLORSTATIC)),
              m_log.colorRequests.end());
}

TEST_F(NativeEditTest, LongTextScrollsToKeepTheCaretVisible)
{
    m_log.colors = {kRed, kWhite};
    // Only 80 px wide with automatic horizontal scrolling, red text on white.
    WindowHandle edit = MakeEdit(ES_AUTOHSCROLL, L"", 10, 10, 80, 30);
    platform::SetKeyboardFocus(edit);
    // No descenders: only the caret fills a whole line height.
    Type(L"0123456789abcdefhikmnortuvwxz0123456789");
    Press(VK_END);  // the caret shows at once after a key
    const Picture atEnd = Capture(edit);
    // 79 is the last column of the 80 px edit, so the view has scrolled to show the caret at the
    // end.
    EXPECT_EQ(atEnd.ColumnWithRun(kRed, m_font->Height()), 79);

    // A click goes to the character shown under it: one near the end.
    ClickAt(edit, 1, 15);
    // A point 1 px from the left edge maps to a character past 25 of the 39 typed.
    EXPECT_GT(SelectionOf(edit).first, 25u);

    Press(VK_HOME);
    const Picture atHome = Capture(edit);
    // Home scrolls back, putting the caret at column 0 and changing the picture.
    EXPECT_EQ(atHome.ColumnWithRun(kRed, m_font->Height()), 0);
    EXPECT_FALSE(atEnd == atHome);
    // With the view at the start, a click near the right edge lands between characters 5 and 15
    // with nothing selected.
    ClickAt(edit, 78, 15);
    const auto [start, end] = SelectionOf(edit);
    EXPECT_EQ(start, end);
    EXPECT_GT(start, 5u);
    EXPECT_LT(start, 15u);
}

TEST_F(NativeEditTest, AlignmentPlacesAShortLine)
{
    struct Case {
        const char* name;
        uint32_t style;
        int minLeft, maxLeft, minRight, maxRight;
    };
    // Bounds within the 300 px edit for the ink of "abc". Left starts within 3 px of the edge.
    // Centre starts at 100 to 150 and ends at 150 to 200. Right ends at 290 to 300.
    const Case cases[] = {
        {"left", 0, 0, 3, 0, 60},
        {"center", ES_CENTER, 100, 150, 150, 200},
        {"right", ES_RIGHT, 240, 300, 290, 300},
    };
    // The focus stays on the parent so no caret mixes into the ink spans.
    platform::SetKeyboardFocus(m_parent);
    for (const auto& c : cases) {
        WindowHandle edit = MakeEdit(c.style, L"abc", 10, 10, 300, 30);
        Pump();
        const auto [left, right] = Capture(edit).InkSpan(kWhite);
        EXPECT_GE(left, c.minLeft) << c.name;
        EXPECT_LE(left, c.maxLeft) << c.name;
        EXPECT_GE(right, c.minRight) << c.name;
        EXPECT_LE(right, c.maxRight) << c.name;
        platform::DestroyNativeWindow(edit);
    }
}

TEST_F(NativeEditTest, CompositionIsShownUnderlinedButNotCommitted)
{
    m_log.colors = {kRed, kWhite};
    WindowHandle edit = FocusedEdit();
    const Picture empty = Capture(edit);
    // A composition string of 8 characters with its cursor at 8. It is drawn but not put into the
    // text.
    headless::InjectComposition(L"zhongwen", 8);
    Pump();
    EXPECT_EQ(TextOf(edit), L"");
    EXPECT_EQ(Changes(edit), 0);
    const Picture composing = Capture(edit);
    const auto [left, right] = composing.InkSpan(kWhite);
    // The composition is drawn wider than 30 px.
    ASSERT_GT(right - left, 30);
    // The underline runs under the whole composition.
    EXPECT_GE(composing.LongestRowRun(kRed), right - left - 2);
    EXPECT_LT(empty.LongestRowRun(kRed), 3);

    Type(L"中文");
    // The result is typed first and the composition then ended with an empty string. That gives
    // two changes and takes the wide underline away.
    headless::InjectComposition(L"", 0);
    Pump();
    EXPECT_EQ(TextOf(edit), L"中文");
    EXPECT_EQ(Changes(edit), 2);
    EXPECT_LT(Capture(edit).LongestRowRun(kRed), right - left - 2);
}

TEST_F(NativeEditTest, CompositionOverASelectionReplacesIt)
{
    WindowHandle edit = FocusedEdit(0, L"abc");
    Select(edit, 0, -1);
    headless::InjectComposition(L"x", 1);
    Pump();
    // The selected "abc" is removed as soon as composition starts, with one change, though nothing
    // is committed yet.
    EXPECT_EQ(TextOf(edit), L"");
    EXPECT_EQ(Changes(edit), 1);
}

TEST_F(NativeEditTest, MousePlacesTheCaretAndSelects)
{
    WindowHandle edit = MakeEdit(0, L"hello world", 10, 10, 300, 30);
    platform::SetKeyboardFocus(m_parent);
    Pump();
    // A click past the end of the text focuses the edit and places the caret at 11.
    ClickAt(edit, 295, 15);
    EXPECT_EQ(platform::GetKeyboardFocus(), edit);
    EXPECT_EQ(SelectionOf(edit), std::make_pair(11u, 11u));
    ClickAt(edit, 0, 15);
    EXPECT_EQ(SelectionOf(edit), std::make_pair(0u, 0u));

    // Shift+click extends from the caret.
    headless::InjectKey(VK_SHIFT, true);
    Pump();
    ClickAt(edit, 295, 15);
    headless::InjectKey(VK_SHIFT, false);
    Pump();
    EXPECT_EQ(SelectionOf(edit), std::make_pair(0u, 11u));

    // Dragging selects what the pointer passes over.
    PumpFor(600);  // a press now would make a double click with the last one
    const platform::WinPoint from = ScreenPoint(edit, 295, 15), to = ScreenPoint(edit, 1, 15);
    headless::InjectMouseMove(from.x, from.y);
    headless::InjectMouseButton(1, true);
    Pump();
    headless::InjectMouseMove(to.x, to.y);
    Pump();
    headless::InjectMouseButton(1, false);
    Pump();
    EXPECT_EQ(SelectionOf(edit), std::make_pair(0u, 11u));
    // The button release also releases the mouse capture.
    EXPECT_NE(platform::GetMouseCapture(), edit);

    // A double click selects the word under the pointer.
    PumpFor(600);  // not a triple click with the drag's release
    ClickAt(edit, 1, 15);
    ClickAt(edit, 1, 15);
    // The double click on the first word selects "hello", 0 to 5.
    EXPECT_EQ(SelectionOf(edit), std::make_pair(0u, 5u));

    // Hovering inside the edit shows the I-beam cursor.
    headless::InjectMouseMove(ScreenPoint(edit, 100, 15).x, ScreenPoint(edit, 100, 15).y);
    Pump();
    EXPECT_EQ(platform::GetCursorShape(), platform::CursorShape::IBeam);
}

TEST_F(NativeEditTest, CaretBlinksWhileFocusedAndFocusIsReported)
{
    m_log.colors = {kRed, kWhite};
    WindowHandle edit = MakeEdit(0, L"", 10, 10, 120, 30);
    // Taken before the focus moves, so the blink bound includes any delay in focusing.
    const auto focused = std::chrono::steady_clock::now();
    platform::SetKeyboardFocus(edit);
    Pump();
    EXPECT_EQ(m_log.Count(EN_SETFOCUS, edit), 1);
    EXPECT_NE(CaretColumn(edit, kRed), -1);
    // It blinks at half a second: hidden no sooner, then shown again.
    EXPECT_GE(MsUntilCaret(edit, kRed, false, focused), 400);
    EXPECT_NE(MsUntilCaret(edit, kRed, true), -1);

    // Moving the focus away reports EN_KILLFOCUS once and hides the caret, which stays hidden
    // through 600 ms.
    platform::SetKeyboardFocus(m_parent);
    Pump();
    EXPECT_EQ(m_log.Count(EN_KILLFOCUS, edit), 1);
    EXPECT_EQ(CaretColumn(edit, kRed), -1);
    PumpFor(600);
    EXPECT_EQ(CaretColumn(edit, kRed), -1);
}

TEST_F(NativeEditTest, MarginsNarrowTheTextArea)
{
    m_log.colors = {kRed, kWhite};
    WindowHandle edit = MakeEdit(0, L"", 10, 10, 120, 30);
    // 12 px left margin in the low word and 4 px right margin in the high word. The caret at
    // column 12 shows the left one applied.
    platform::SendWindowMessage(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, platform::MakeLParam(12, 4));
    platform::SetKeyboardFocus(edit);
    Pump();
    EXPECT_EQ(CaretColumn(edit, kRed), 12);
    Type(L"abc");
    // Replaces the typed text with the same "abc", so its ink must still start at or after column
    // 12.
    platform::SendWindowMessage(edit, WM_SETTEXT, 0, reinterpret_cast<intptr_t>(L"abc"));
    platform::SetKeyboardFocus(m_parent);
    Pump();
    EXPECT_GE(Capture(edit).InkSpan(kWhite).first, 12);
}

}  // namespace
