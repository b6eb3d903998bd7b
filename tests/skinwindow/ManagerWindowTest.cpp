// The manager bound to a real window on the headless display: a plain
// platform window whose procedure hands every message to its CUIManager,
// driven by injected mouse and keyboard input through the message loop.
#include "FrameTestSupport.h"
#include "platform/HeadlessScreen.h"
#include "platform/Window.h"
#include "skinui/builder/SkinBuilder.h"
#include "skinui/controls/ButtonUI.h"
#include "skinui/controls/OptionUI.h"
#include "skinui/core/ContainerUI.h"
#include "skinui/manager/UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

using namespace SkinUI;
using namespace SkinWindowTest;

namespace {

// Window class names registered once by RegisterClasses: the host class runs Proc and the child
// class runs ChildProc.
constexpr wchar_t kHostClass[] = L"ManagerHostWindow";
constexpr wchar_t kChildClass[] = L"ManagerHostChild";

// A top-level window run by a CUIManager and nothing else, recording the
// notifications and what reached its procedure.
class HostWindow : public INotifyUI {
public:
    // Initialised from Proc on WM_CREATE, which happens inside CreateNativeWindow. The root is
    // attached only afterwards, in Open.
    CUIManager manager;
    platform::WindowHandle hwnd = nullptr;
    std::vector<std::wstring> seen;  // "type:sender"
    // Keeps the whole notifications, so tests can check wParam values and arrival order, which the
    // strings in seen cannot show.
    std::vector<UINotification> all;
    // Runs after the notification is recorded, so a test can change the tree in the middle of a
    // dispatch.
    std::function<void(UINotification&)> onNotify;
    // Counts kAsyncNotifyMessage arrivals in Proc. These are counted before the manager handles
    // the message, so handled ones count too.
    int asyncWakeUps = 0;
    // Counted in Proc before the manager sees WM_PAINT. Open and several tests wait on it rising.
    int paintMessages = 0;
    // Whether the window showed anything of its tree when "windowinit" came.
    bool presentedBeforeInit = false;
    // Set only when WM_CLOSE falls through the manager to the default procedure.
    platform::WindowHandle focusWhenClosing = nullptr;

    // Destroys the window only if it still exists, so a test that closes the window itself leaves
    // nothing for the destructor to do.
    ~HostWindow() override
    {
        if (platform::IsWindowAlive(hwnd)) platform::DestroyNativeWindow(hwnd);
    }

    // Passes this as the creation parameter so Proc can find the object from WM_NCCREATE on. The
    // tree is built and attached, and the object registered as notifier, only after the window
    // exists. The windowinit test relies on the manager sending windowinit later, from the message
    // loop. Returns false if creation, building or attaching fails, otherwise whether the first
    // paint and layout settled in time.
    bool Open(const std::wstring& body, int w = 300, int h = 100, platform::WindowHandle owner = nullptr)
    {
        RegisterClasses();
        hwnd = platform::CreateNativeWindow(0, kHostClass, L"host", WS_POPUP | WS_VISIBLE, 100, 100, w, h, owner, this);
        if (!hwnd) return false;
        CSkinBuilder builder;
        // The body is wrapped in a Window element and built against this manager.
        CControlUI* root = builder.Create(L"<Window>" + body + L"</Window>", {}, nullptr, &manager);
        if (!root || !manager.AttachRoot(root)) return false;
        manager.AddNotifier(this);
        platform::SetForegroundWindow(hwnd);
        // Waits for at least one WM_PAINT with no layout still pending; a timeout makes Open fail.
        return PumpUntil([this] { return paintMessages > 0 && !manager.IsLayoutRequested(); });
    }

    void Notify(UINotification& msg) override
    {
        // A notification without a sender is recorded as "type:" with nothing after the colon.
        seen.push_back(msg.type + L":" + (msg.sender ? msg.sender->GetName() : L""));
        all.push_back(msg);
        // On windowinit, captures the window and looks for an opaque red pixel, the root
        // background of kRow. Any such pixel means part of the tree was already on screen.
        if (msg.type == L"windowinit") {
            const platform::headless::Image image = platform::headless::CaptureWindow(hwnd);
            presentedBeforeInit =
                std::any_of(image.pixels.begin(), image.pixels.end(), [](uint32_t p) { return p == 0xFFFF0000u; });
        }
        // The hook runs last, so its own changes cannot hide the entry just recorded.
        if (onNotify) onNotify(msg);
    }

    size_t Count(const std::wstring& entry) const
    {
        // Exact string matches only, so "click:a" does not count "click:ab".
        return static_cast<size_t>(std::count(seen.begin(), seen.end(), entry));
    }
    CControlUI* Find(const wchar_t* name) { return manager.FindControlByName(name); }
    platform::WinPoint Center(const wchar_t* name)
    {
        // The midpoint of the control's client rectangle, converted to screen coordinates. In
        // kRow, b spans x 100 to 200 and y 0 to 100, giving client point (150,50). The name must
        // exist, since Find's result is dereferenced.
        const UIRect rc = Find(name)->GetPos();
        return ScreenPoint(hwnd, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    // Only injects the move; the manager sees it when messages are next pumped.
    void MoveTo(platform::WinPoint p) { platform::headless::InjectMouseMove(p.x, p.y); }

private:
    static intptr_t Proc(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
    {
        // WM_NCCREATE carries the HostWindow passed in Open. It is stored as user data so every
        // later message can reach the object.
        if (message == WM_NCCREATE)
            platform::SetWindowUserData(window, reinterpret_cast<platform::CreateStruct*>(lParam)->createParams);
        auto* self = static_cast<HostWindow*>(platform::GetWindowUserData(window));
        // Messages before WM_NCCREATE, and windows without a HostWindow, go straight to the
        // default procedure.
        if (!self) return platform::DefaultWindowProc(window, message, wParam, lParam);
        if (message == WM_CREATE) self->manager.Init(window, L"host");
        if (message == WM_PAINT) ++self->paintMessages;
        if (message == kAsyncNotifyMessage) ++self->asyncWakeUps;
        intptr_t result = 0;
        // The manager sees every message first. When it reports a message as handled, its result
        // is returned and the default procedure is skipped.
        if (self->manager.HandleWindowMessage(message, wParam, lParam, result)) return result;
        // Before the default procedure destroys the window (and the platform
        // moves the focus by itself).
        if (message == WM_CLOSE) self->focusWhenClosing = platform::GetKeyboardFocus();
        return platform::DefaultWindowProc(window, message, wParam, lParam);
    }

    static void RegisterClasses()
    {
        // The lambda runs once per process; later calls reuse its result, so the classes are never
        // registered twice.
        static const bool registered = [] {
            platform::WindowClassInfo host;
            host.name = kHostClass;
            host.proc = &HostWindow::Proc;
            // CS_DBLCLKS lets the host window receive double-click messages.
            host.style = CS_DBLCLKS;
            platform::WindowClassInfo child;
            child.name = kChildClass;
            child.proc = &ChildProc;
            return platform::RegisterWindowClass(host) && platform::RegisterWindowClass(child);
        }();
        ASSERT_TRUE(registered);
    }

    // Records what a native child receives; WM_USER asks it to send
    // WM_COMMAND to its parent with itself as lParam.
    static intptr_t ChildProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

public:
    // One log shared by every child window and every test. Tests clear it before the exchange they
    // check.
    static std::vector<uint32_t>& ChildMessages()
    {
        static std::vector<uint32_t> messages;
        return messages;
    }
};

intptr_t HostWindow::ChildProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Every message is logged before it is handled, including reflected ones.
    ChildMessages().push_back(message);
    if (message == WM_USER) {
        // WM_COMMAND goes to the parent with EN_CHANGE in the high word, 7 in the low word and the
        // child's handle as lParam. Whatever the parent answers is returned to the sender of
        // WM_USER.
        return platform::SendWindowMessage(platform::GetParentWindow(window), WM_COMMAND, (EN_CHANGE << 16) | 7,
                                           reinterpret_cast<intptr_t>(window));
    }
    // The reflected command is answered with 1234, the value the reflection test expects to travel
    // back through both sends.
    if (message == OCM__BASE + WM_COMMAND) return 1234;
    return platform::DefaultWindowProc(window, message, wParam, lParam);
}

class ManagerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureDisplay();
        // Parks the pointer at (5,5), left of the windows created at x 100, so nothing starts out
        // hovered.
        platform::headless::InjectMouseMove(5, 5);  // start away from every window
        PumpFor(10);
    }
    void TearDown() override
    {
        // A negative key state means Shift is down. Releasing it and the left button stops a
        // failed test from leaving input held for the next one.
        if (platform::GetKeyStateOf(VK_SHIFT) < 0) platform::headless::InjectKey(VK_SHIFT, false);
        platform::headless::InjectMouseButton(1, false);
        // The host goes first, so its destructor destroys its own window before the sweep.
        host.reset();
        DestroyAllWindows();
    }
    HostWindow& Open(const std::wstring& body, int w = 300, int h = 100)
    {
        host = std::make_unique<HostWindow>();
        EXPECT_TRUE(host->Open(body, w, h));
        // Clears what startup produced, such as windowinit, so each test counts only its own
        // notifications.
        host->seen.clear();
        host->all.clear();
        return *host;
    }
    std::unique_ptr<HostWindow> host;
};

// Three 100 px children filling the 300 px host: a at x 0 to 100, b at 100 to 200, label c at 200
// to 300. The root background is the opaque red that the paint checks look for.
const wchar_t* kRow =
    L"<HorizontalLayout name=\"root\" bkcolor=\"#FFFF0000\">"
    L"<Button name=\"a\" width=\"100\"/><Button name=\"b\" width=\"100\"/>"
    L"<Label name=\"c\" width=\"100\"/></HorizontalLayout>";

TEST_F(ManagerWindow, WindowInitComesOnceBeforeTheFirstPaintIsShown)
{
    // Bypasses the fixture's Open, which would clear seen and hide the windowinit entry.
    host = std::make_unique<HostWindow>();
    ASSERT_TRUE(host->Open(kRow));
    EXPECT_EQ(host->Count(L"windowinit:root"), 1u);
    EXPECT_FALSE(host->presentedBeforeInit) << "nothing of the tree on screen before windowinit";
    const platform::headless::Image image = platform::headless::CaptureWindow(host->hwnd);
    ASSERT_EQ(image.width, 300);
    // Pixel (250,50) lies over label c, which sets no background, so the red root shows through.
    EXPECT_EQ(image.At(250, 50), 0xFFFF0000u) << "the first paint shows the tree";
    const int paints = host->paintMessages;
    // Forces another WM_PAINT; windowinit must not come again with it.
    platform::InvalidateWindowRect(host->hwnd, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return host->paintMessages > paints; }));
    EXPECT_EQ(host->Count(L"windowinit:root"), 1u) << "only once";
}

TEST_F(ManagerWindow, AClickIsAPressAndAReleaseInsideTheButton)
{
    HostWindow& w = Open(kRow);
    const platform::WinPoint a = w.Center(L"a");
    const platform::WinPoint elsewhere = w.Center(L"c");
    // 300 px below a, well past the bottom of the 100 px high window.
    const platform::WinPoint outside{a.x, a.y + 300};
    struct Case {
        const char* what;
        std::vector<platform::WinPoint> pathWhilePressed;  // after pressing on a, before releasing
        size_t clicks;
    };
    // Each case presses over a, moves along the path and releases, with the expected number of
    // clicks on a. The last case shows a release back over a still counts after the pointer has
    // left the window.
    const Case cases[] = {
        {"still", {}, 1},
        {"released over the label", {elsewhere}, 0},
        {"released outside the window", {outside}, 0},
        {"out of the window and back in", {outside, a}, 1},
    };
    for (const Case& c : cases) {
        w.seen.clear();
        w.MoveTo(a);
        platform::headless::InjectMouseButton(1, true);
        // Waits until the press is registered before checking that the window holds the mouse
        // capture.
        ASSERT_TRUE(PumpUntil([&] { return w.manager.GetPressedControl() != nullptr; })) << c.what;
        EXPECT_EQ(platform::GetMouseCapture(), w.hwnd) << c.what << ": pressing captures the mouse";
        for (platform::WinPoint p : c.pathWhilePressed) w.MoveTo(p);
        // Lets the moves be processed before the button is released.
        PumpFor(20);
        platform::headless::InjectMouseButton(1, false);
        ASSERT_TRUE(PumpUntil([&] { return w.manager.GetPressedControl() == nullptr; })) << c.what;
        // Gives any click notification that follows the release time to arrive before counting.
        PumpFor(10);
        EXPECT_EQ(w.Count(L"click:a"), c.clicks) << c.what;
        EXPECT_EQ(platform::GetMouseCapture(), nullptr) << c.what;
        // After every case, neither the pushed nor the captured state bit may remain set on a.
        EXPECT_EQ(static_cast<CButtonUI*>(w.Find(L"a"))->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED), 0u)
            << c.what;
    }
}

TEST_F(ManagerWindow, HoverEntersAndLeavesWithThePointer)
{
    HostWindow& w = Open(kRow);
    auto* a = static_cast<CButtonUI*>(w.Find(L"a"));
    w.MoveTo(w.Center(L"a"));
    // Exactly one enter: more than one would mean hover was re-entered while the pointer stayed on
    // a.
    ASSERT_TRUE(PumpUntil([&] { return w.Count(L"mouseenter:a") == 1; }));
    EXPECT_TRUE(a->GetButtonState() & UISTATE_HOT);
    EXPECT_EQ(platform::GetCursorShape(), platform::CursorShape::Hand) << "buttons show the hand";
    w.MoveTo(w.Center(L"c"));
    ASSERT_TRUE(PumpUntil([&] { return w.Count(L"mouseleave:a") == 1; }));
    EXPECT_EQ(platform::GetCursorShape(), platform::CursorShape::Arrow) << "labels show the arrow";
    w.MoveTo(w.Center(L"b"));
    ASSERT_TRUE(PumpUntil([&] { return w.Count(L"mouseenter:b") == 1; }));
    // Leaving the window altogether: the manager hears WM_MOUSELEAVE.
    w.MoveTo({1000, 900});
    ASSERT_TRUE(PumpUntil([&] { return w.Count(L"mouseleave:b") == 1; }));
    EXPECT_EQ(w.manager.GetHoverControl(), nullptr);
    EXPECT_FALSE(static_cast<CButtonUI*>(w.Find(L"b"))->GetButtonState() & UISTATE_HOT);
}

TEST_F(ManagerWindow, FocusMovesWithClicksKillBeforeSet)
{
    HostWindow& w = Open(kRow);
    platform::headless::Click(w.Center(L"a").x, w.Center(L"a").y);
    ASSERT_TRUE(PumpUntil([&] { return w.Count(L"click:a") == 1; }));
    platform::headless::Click(w.Center(L"b").x, w.Center(L"b").y);
    ASSERT_TRUE(PumpUntil([&] { return w.Count(L"click:b") == 1; }));
    std::vector<std::wstring> focus;
    // Keeps only the setfocus and killfocus entries, in arrival order.
    std::copy_if(w.seen.begin(), w.seen.end(), std::back_inserter(focus),
                 [](const std::wstring& s) { return s.find(L"focus:") != std::wstring::npos; });
    // Focus leaving a is reported before b receives it.
    EXPECT_EQ(focus, (std::vector<std::wstring>{L"setfocus:a", L"killfocus:a", L"setfocus:b"}));
    EXPECT_EQ(platform::GetKeyboardFocus(), w.hwnd) << "a click gives the window the keyboard focus";
}

TEST_F(ManagerWindow, CheckBoxesToggleAndOptionsOfAGroupExcludeEachOther)
{
    HostWindow& w = Open(
        L"<HorizontalLayout name=\"root\"><CheckBox name=\"box\" width=\"60\"/>"
        L"<Option name=\"o1\" group=\"g\" selected=\"true\" width=\"60\"/>"
        L"<Option name=\"o2\" group=\"g\" width=\"60\"/>"
        L"<Option name=\"other\" group=\"h\" selected=\"true\" width=\"60\"/></HorizontalLayout>");
    auto selected = [&](const wchar_t* name) { return static_cast<COptionUI*>(w.Find(name))->IsSelected(); };
    struct Step {
        const wchar_t* click;
        bool box, o1, o2, other;
        std::vector<std::wstring> notifications;  // click and selection changes, in order
    };
    // Steps accumulate state: each row is the expected state after that click. At the start o1 and
    // other are selected.
    const Step steps[] = {
        {L"box", true, true, false, true, {L"click:box", L"selectchanged:box"}},
        {L"box", false, true, false, true, {L"click:box", L"selectchanged:box"}},
        {L"o2", false, false, true, true, {L"click:o2", L"selectchanged:o2"}},
        {L"o2", false, false, true, true, {L"click:o2"}},  // selecting the selected one changes nothing
        {L"o1", false, true, false, true, {L"click:o1", L"selectchanged:o1"}},
    };
    for (const Step& step : steps) {
        w.seen.clear();
        const platform::WinPoint p = w.Center(step.click);
        platform::headless::Click(p.x, p.y);
        // Waits for the click itself, then pumps a little so a selectchanged that follows it can
        // arrive.
        ASSERT_TRUE(PumpUntil([&] { return w.Count(std::wstring(L"click:") + step.click) == 1; }));
        PumpFor(10);
        std::vector<std::wstring> relevant;
        std::copy_if(w.seen.begin(), w.seen.end(), std::back_inserter(relevant), [](const std::wstring& s) {
            return s.starts_with(L"click:") || s.starts_with(L"selectchanged:");
        });
        EXPECT_EQ(relevant, step.notifications);
        EXPECT_EQ(selected(L"box"), step.box);
        EXPECT_EQ(selected(L"o1"), step.o1);
        EXPECT_EQ(selected(L"o2"), step.o2);
        EXPECT_EQ(selected(L"other"), step.other) << "another group is left alone";
    }
}

TEST_F(ManagerWindow, TabAndShiftTabWalkTheFocusableControls)
{
    HostWindow& w = Open(
        L"<HorizontalLayout name=\"root\"><Button name=\"a\" width=\"50\"/>"
        L"<Label name=\"l\" width=\"50\"/><Button name=\"b\" width=\"50\"/>"
        L"<Button name=\"off\" enabled=\"false\" width=\"50\"/><Button name=\"c\" width=\"50\"/>"
        L"</HorizontalLayout>");
    struct Step {
        bool shift;
        const wchar_t* focus;
    };
    // Tab goes a, b, c and wraps to a, skipping the label l and the disabled off. Shift+Tab then
    // walks back from a, wrapping to c, then b, then a.
    const Step steps[] = {{false, L"a"}, {false, L"b"}, {false, L"c"}, {false, L"a"},
                          {true, L"c"},  {true, L"b"},  {true, L"a"}};
    for (const Step& step : steps) {
        if (step.shift) platform::headless::InjectKey(VK_SHIFT, true);
        platform::headless::PressKey(VK_TAB);
        if (step.shift) platform::headless::InjectKey(VK_SHIFT, false);
        ASSERT_TRUE(PumpUntil([&] { return w.manager.GetFocus() && w.manager.GetFocus()->GetName() == step.focus; }))
            << "expected " << (step.shift ? "Shift+Tab" : "Tab") << " to reach the next control";
    }
    // Enter activates the focused button.
    platform::headless::PressKey(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return w.Count(L"click:a") == 1; }));
}

TEST_F(ManagerWindow, TabInANativeChildMovesTheFocusOfItsParentsManager)
{
    HostWindow& w = Open(kRow);
    // The child covers client x 220 to 280, over label c. It is given no creation parameter and is
    // run by ChildProc.
    platform::WindowHandle child =
        platform::CreateNativeWindow(0, kChildClass, L"", WS_CHILD | WS_VISIBLE, 220, 10, 60, 20, w.hwnd, nullptr);
    ASSERT_TRUE(child);
    // With the keyboard focus in the child, Tab must move the manager's focus to a and pull the
    // keyboard focus back to the host.
    platform::SetKeyboardFocus(child);
    platform::headless::PressKey(VK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return w.manager.GetFocus() == w.Find(L"a"); }));
    EXPECT_EQ(w.Count(L"setfocus:a"), 1u);
    EXPECT_EQ(platform::GetKeyboardFocus(), w.hwnd) << "the window takes the keyboard focus from the child";
}

TEST_F(ManagerWindow, NativeChildMessagesAreReflectedBackToTheChild)
{
    HostWindow& w = Open(kRow);
    platform::WindowHandle child =
        platform::CreateNativeWindow(0, kChildClass, L"", WS_CHILD | WS_VISIBLE, 220, 10, 60, 20, w.hwnd, nullptr);
    ASSERT_TRUE(child);
    // Clears the shared log so only this exchange is searched.
    HostWindow::ChildMessages().clear();
    // The chain: WM_USER makes the child send WM_COMMAND to the host. The manager reflects it to
    // the child as OCM__BASE + WM_COMMAND. The child's 1234 then comes back through both sends.
    EXPECT_EQ(platform::SendWindowMessage(child, WM_USER, 0, 0), 1234) << "the child's answer comes back";
    EXPECT_NE(std::find(HostWindow::ChildMessages().begin(), HostWindow::ChildMessages().end(), OCM__BASE + WM_COMMAND),
              HostWindow::ChildMessages().end());
    intptr_t result = 0;
    // lParam 0 names no child window, so the manager must report the command as not handled.
    EXPECT_FALSE(w.manager.HandleWindowMessage(WM_COMMAND, 5, 0, result)) << "a command without a child is not ours";
}

TEST_F(ManagerWindow, TimersFireAsTimerNotificationsWithTheControlsId)
{
    HostWindow& w = Open(kRow);
    CControlUI* b = w.Find(L"b");
    // The control's own timer id 42, firing every 15 ms.
    ASSERT_TRUE(w.manager.SetTimer(b, 42, 15));
    // The manager reports 17 as the system timer id for this control and id pair. It must report
    // the same value after the restart below.
    EXPECT_EQ(w.manager.GetTimerSystemId(b, 42), 17);
    ASSERT_TRUE(PumpUntil([&] { return w.Count(L"timer:b") >= 3; }));
    for (const UINotification& n : w.all) {
        if (n.type == L"timer") {
            // wParam of each timer notification carries the control's id, not the system id.
            EXPECT_EQ(n.wParam, 42u);
        }
    }
    ASSERT_TRUE(w.manager.KillTimer(b, 42));
    const size_t fired = w.Count(L"timer:b");
    // About five intervals of 15 ms with no further notification.
    PumpFor(80);
    EXPECT_EQ(w.Count(L"timer:b"), fired) << "a killed timer stays quiet";
    ASSERT_TRUE(w.manager.SetTimer(b, 42, 15));
    EXPECT_EQ(w.manager.GetTimerSystemId(b, 42), 17) << "restarted with its old system id";
    ASSERT_TRUE(PumpUntil([&] { return w.Count(L"timer:b") > fired; }));
}

TEST_F(ManagerWindow, AControlRemovedByItsOwnTimerNotificationFiresNoMore)
{
    HostWindow& w = Open(kRow);
    int fired = 0;
    // Removes the sender from the root during its first timer notification. The test expects that
    // notification to be its last.
    w.onNotify = [&](UINotification& msg) {
        if (msg.type != L"timer") return;
        ++fired;
        static_cast<CContainerUI*>(w.manager.GetRoot())->Remove(msg.sender);
    };
    ASSERT_TRUE(w.manager.SetTimer(w.Find(L"a"), 1, 10));
    ASSERT_TRUE(PumpUntil([&] { return fired == 1; }));
    // Six intervals of 10 ms in which a removed control must not fire again.
    PumpFor(60);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(w.Find(L"a"), nullptr);
}

TEST_F(ManagerWindow, ControlsRemovedWhileHoveredOrPressedLeaveNothingBehind)
{
    HostWindow& w = Open(kRow);
    // Removed as it becomes hot.
    w.onNotify = [&](UINotification& msg) {
        if (msg.type == L"mouseenter" && msg.sender->GetName() == L"a")
            static_cast<CContainerUI*>(w.manager.GetRoot())->Remove(msg.sender);
    };
    w.MoveTo(w.Center(L"a"));
    ASSERT_TRUE(PumpUntil([&] { return w.Find(L"a") == nullptr; }));
    EXPECT_EQ(w.manager.GetHoverControl(), nullptr);
    PumpFor(20);  // layout: b moves under the pointer only after the next move
    // The pointer is still at client x 50. After the relayout b spans 0 to 100, so its centre is
    // also 50 and moving there would not be a move. Moving 40 px left to x 10 is a real move onto
    // b.
    w.MoveTo({w.Center(L"b").x - 40, w.Center(L"b").y});
    ASSERT_TRUE(PumpUntil([&] { return w.manager.GetHoverControl() == w.Find(L"b"); }));

    // Removed as it takes the focus, in the middle of the press.
    w.onNotify = [&](UINotification& msg) {
        if (msg.type == L"setfocus" && msg.sender->GetName() == L"b")
            static_cast<CContainerUI*>(w.manager.GetRoot())->Remove(msg.sender);
    };
    // Pressing on the hot b gives it the focus. The hook then removes it in the middle of the
    // press.
    platform::headless::InjectMouseButton(1, true);
    ASSERT_TRUE(PumpUntil([&] { return w.Find(L"b") == nullptr; }));
    EXPECT_EQ(w.manager.GetPressedControl(), nullptr);
    EXPECT_EQ(platform::GetMouseCapture(), nullptr) << "nothing pressed, nothing captured";
    platform::headless::InjectMouseButton(1, false);
    // After the release the pointer moves to c; the removed b must get no click.
    w.MoveTo(w.Center(L"c"));
    PumpFor(30);
    EXPECT_EQ(w.Count(L"click:b"), 0u);
}

TEST_F(ManagerWindow, AsyncNotificationsFromAWorkerWakeTheWindowOnce)
{
    HostWindow& w = Open(kRow);
    CControlUI* a = w.Find(L"a");
    std::thread worker([&] {
        // Queued from a thread other than the window's. The 100 progress calls use one flag and
        // the 100 checknet calls add a second flag, which the test expects to coalesce them. join
        // makes every call queue before the loop runs.
        for (uintptr_t i = 0; i < 100; ++i) w.manager.SendNotification(a, L"progress", i, 0, true);
        for (uintptr_t i = 0; i < 100; ++i) w.manager.SendNotification(a, L"checknet", i, 0, true, true);
    });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return w.Count(L"checknet:a") == 1; }));
    PumpFor(20);
    // A single kAsyncNotifyMessage for 200 queued notifications.
    EXPECT_EQ(w.asyncWakeUps, 1) << "one wake-up message for the whole batch";
    std::vector<uintptr_t> progress;
    for (const UINotification& n : w.all)
        if (n.type == L"progress") progress.push_back(n.wParam);
    ASSERT_EQ(progress.size(), 100u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "in the order they were queued";
    // checknet arrives once, last, carrying the wParam of the final call, 99.
    EXPECT_EQ(w.all.back().type, L"checknet");
    EXPECT_EQ(w.all.back().wParam, 99u) << "coalesced: once, with the latest parameters";
}

TEST_F(ManagerWindow, NotificationsQueuedForAWindowThatClosesAreDropped)
{
    HostWindow& w = Open(kRow);
    CControlUI* a = w.Find(L"a");
    // The close request is ahead of the wake-up message in the queue.
    ASSERT_TRUE(platform::PostWindowMessage(w.hwnd, WM_CLOSE, 0, 0));
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) w.manager.SendNotification(a, L"late", 0, 0, true);
    });
    worker.join();
    // All 20 are still queued, and their wake-up message sits behind the posted WM_CLOSE.
    EXPECT_EQ(w.manager.PendingAsyncNotifications(), 20u);
    ASSERT_TRUE(PumpUntil([&] { return !platform::IsWindowAlive(w.hwnd); }));
    // Once the window is gone the manager has no window, has left GetManagers and has emptied its
    // queue.
    EXPECT_EQ(w.manager.GetWindow(), nullptr);
    EXPECT_EQ(std::count(CUIManager::GetManagers().begin(), CUIManager::GetManagers().end(), &w.manager), 0)
        << "a manager leaves the list with its window";
    EXPECT_EQ(w.manager.PendingAsyncNotifications(), 0u);
    w.manager.SendNotification(a, L"after", 0, 0, true);  // a worker that did not notice
    PumpFor(30);
    EXPECT_EQ(w.Count(L"late:a"), 0u);
    EXPECT_EQ(w.Count(L"after:a"), 0u);
}

TEST_F(ManagerWindow, ResizingTheWindowLaysTheTreeOutAgain)
{
    HostWindow& w = Open(kRow);
    const int paints = w.paintMessages;
    // Resizes to 500 by 160, keeping the position, z-order and activation.
    platform::SetWindowPosition(w.hwnd, 0, 0, 500, 160, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(PumpUntil([&] { return w.paintMessages > paints && !w.manager.IsLayoutRequested(); }));
    // The root fills the new client area exactly.
    EXPECT_EQ(w.manager.GetRoot()->GetPos(), (UIRect{0, 0, 500, 160}));
    EXPECT_EQ(w.manager.GetClientSize(), (UISize{500, 160}));
    const platform::headless::Image image = platform::headless::CaptureWindow(w.hwnd);
    ASSERT_EQ(image.width, 500);
    // Pixel (450,150) lies outside the old 300 by 100 area and past the three 100 px children, so
    // red there is the root background painted into the new space.
    EXPECT_EQ(image.At(450, 150), 0xFFFF0000u) << "the new area is painted";
}

TEST_F(ManagerWindow, ClosingHandsTheKeyboardFocusToTheOwner)
{
    // The owner lives on the stack and is destroyed by its destructor when the test ends.
    HostWindow owner;
    ASSERT_TRUE(owner.Open(kRow));
    auto owned = std::make_unique<HostWindow>();
    // A smaller owned window, 200 by 80, whose owner is the window above.
    ASSERT_TRUE(owned->Open(kRow, 200, 80, owner.hwnd));
    // The click gives the owned window the keyboard focus and gives a the manager's focus.
    platform::headless::Click(owned->Center(L"a").x, owned->Center(L"a").y);
    ASSERT_TRUE(PumpUntil([&] { return owned->Count(L"click:a") == 1; }));
    ASSERT_EQ(platform::GetKeyboardFocus(), owned->hwnd);
    // b is hovered so that closing has a hover to end.
    owned->MoveTo(owned->Center(L"b"));
    ASSERT_TRUE(PumpUntil([&] { return owned->Count(L"mouseenter:b") == 1; }));
    // Proc records the keyboard focus at WM_CLOSE only if the manager lets the message through to
    // the default procedure, which then destroys the window.
    platform::PostWindowMessage(owned->hwnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !platform::IsWindowAlive(owned->hwnd); }));
    EXPECT_EQ(owned->Count(L"mouseleave:b"), 1u) << "hover ends before the window goes";
    EXPECT_EQ(owned->Count(L"killfocus:a"), 1u);
    // By the time WM_CLOSE reached that point, the keyboard focus already belonged to the owner.
    EXPECT_EQ(owned->focusWhenClosing, owner.hwnd) << "the manager hands the focus on before the window goes";
}

}  // namespace
