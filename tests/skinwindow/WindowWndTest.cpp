// CWindowWnd: binding objects to windows, classes derived from registered
// classes, the modal loop and centring.
#include "FrameTestSupport.h"

#include "skinui/window/WindowWnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace SkinUI;
using SkinWindowTest::FrameTest;

// Private message numbers above WM_APP. Only BaseProc answers kAskBase (with 42), and only
// RecordingWindow answers kAskObject (with 7), so a reply shows which procedure handled the
// message. kStep triggers the modal test's callback.
constexpr uint32_t kAskBase = WM_APP + 10;
constexpr uint32_t kAskObject = WM_APP + 11;
constexpr uint32_t kStep = WM_APP + 12;

// A class registered the plain platform way, to derive from.
std::vector<uint32_t> g_baseMessages;
// Every message that reaches the base class's procedure is logged in g_baseMessages. The vector is
// global and shared by all tests, so tests clear it before they count.
intptr_t BaseProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    g_baseMessages.push_back(message);
    if (message == kAskBase) return 42;
    return platform::DefaultWindowProc(window, message, wParam, lParam);
}

// The registration result is discarded because several tests call this, and each one only needs
// the class to exist afterwards.
void RegisterBaseClass()
{
    platform::WindowClassInfo info;
    info.name = L"ZxTestBaseClass";
    info.proc = &BaseProc;
    (void)platform::RegisterWindowClass(info);
}

// Test window whose HandleMessage logs each message, runs onMessage, can refuse WM_CREATE, answers
// kAskObject and passes the rest to CWindowWnd. Calls to OnWindowGone are counted in goneCount.
class RecordingWindow : public CWindowWnd {
public:
    explicit RecordingWindow(std::wstring className, const wchar_t* baseClass = nullptr)
        : m_className(std::move(className)), m_baseClass(baseClass)
    {
    }
    std::vector<uint32_t> messages;
    int goneCount = 0;
    // When set, WM_CREATE is answered with -1, which the refusal test expects to make Create
    // return null.
    bool failCreate = false;
    // Called with each message after it is logged and before the reply is chosen, so a test can
    // inspect state or close the window from inside a message loop.
    std::function<void(RecordingWindow&, uint32_t)> onMessage;

    using CWindowWnd::m_oldWndProc;

protected:
    std::wstring_view GetWindowClassName() const override { return m_className; }
    // Null means the window gets a class of its own. A name means the class derives from that
    // registered class, whose procedure then receives whatever HandleMessage leaves.
    const wchar_t* GetBaseClassName() const override { return m_baseClass; }
    intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        messages.push_back(message);
        if (onMessage) onMessage(*this, message);
        if (message == WM_CREATE && failCreate) return -1;
        if (message == kAskObject) return 7;
        // Anything not handled above goes to the base handler. In the derived and subclass tests,
        // this is how kAskBase reaches BaseProc and comes back as 42.
        return CWindowWnd::HandleMessage(message, wParam, lParam);
    }
    // Tests expect exactly one call per window, even when creation was refused.
    void OnWindowGone() override { ++goneCount; }

private:
    std::wstring m_className;
    const wchar_t* m_baseClass;
};

class WindowWndTest : public FrameTest {};

// Checks that the object is bound before the first message it sees (WM_NCCREATE) and unbound once
// the window is destroyed, with WM_DESTROY the last message it handles.
TEST_F(WindowWndTest, ObjectIsBoundFromCreationToTheLastMessage)
{
    RecordingWindow window(L"ZxTestPlain");
    platform::WindowHandle handle = window.Create(nullptr, L"plain", WS_POPUP, 0, 10, 10, 50, 40);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(window.GetHWND(), handle);
    EXPECT_EQ(platform::GetWindowUserData(handle), &window);
    ASSERT_FALSE(window.messages.empty());
    EXPECT_EQ(window.messages.front(), static_cast<uint32_t>(WM_NCCREATE));
    EXPECT_NE(std::find(window.messages.begin(), window.messages.end(), static_cast<uint32_t>(WM_CREATE)),
              window.messages.end());
    EXPECT_EQ(window.SendMessage(kAskObject), 7);

    // A second object of the same class: the class exists already, which is fine.
    RecordingWindow second(L"ZxTestPlain");
    ASSERT_NE(second.Create(nullptr, L"plain 2", WS_POPUP, 0, 10, 10, 50, 40), nullptr);

    // Right after this call returns, the gone hook has already run and GetHWND is null.
    platform::DestroyNativeWindow(handle);
    EXPECT_EQ(window.goneCount, 1);
    EXPECT_EQ(window.GetHWND(), nullptr);
    EXPECT_FALSE(platform::IsWindowAlive(handle));
    // WM_NCDESTROY goes to the unhandled-message procedure, not to the object.
    EXPECT_EQ(std::count(window.messages.begin(), window.messages.end(), static_cast<uint32_t>(WM_NCDESTROY)), 0);
    EXPECT_EQ(window.messages.back(), static_cast<uint32_t>(WM_DESTROY));
}

// A WM_CREATE answered with -1 must leave no window and no handle, yet still end with one
// OnWindowGone call.
TEST_F(WindowWndTest, CreationRefusedByTheObjectGivesNoWindow)
{
    RecordingWindow window(L"ZxTestRefusing");
    window.failCreate = true;
    EXPECT_EQ(window.Create(nullptr, L"refused", WS_POPUP, 0, 0, 0, 10, 10), nullptr);
    EXPECT_EQ(window.GetHWND(), nullptr);
    EXPECT_EQ(window.goneCount, 1);
}

// A class derived from ZxTestBaseClass keeps the base procedure in m_oldWndProc. It answers
// kAskObject itself without forwarding it, and leaves the user data to the base class.
TEST_F(WindowWndTest, DerivedClassHandsWhatItLeavesToTheBaseProcedure)
{
    RegisterBaseClass();
    // Cleared after registering and before creating, so leftovers from earlier tests cannot make
    // the kAskObject count nonzero.
    g_baseMessages.clear();
    RecordingWindow window(L"ZxTestDerived", L"ZxTestBaseClass");
    platform::WindowHandle handle = window.Create(nullptr, L"derived", WS_POPUP, 0, 0, 0, 40, 20);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(window.m_oldWndProc, &BaseProc);
    // The object lives in the "WndX" property; the user data stays the base class's.
    EXPECT_EQ(platform::GetWindowProperty(handle, L"WndX"), &window);
    EXPECT_EQ(platform::GetWindowUserData(handle), nullptr);
    EXPECT_EQ(window.SendMessage(kAskBase), 42);
    EXPECT_EQ(window.SendMessage(kAskObject), 7);
    EXPECT_EQ(std::count(g_baseMessages.begin(), g_baseMessages.end(), kAskObject), 0);

    // A second object of the derived class still finds the base procedure.
    RecordingWindow second(L"ZxTestDerived", L"ZxTestBaseClass");
    ASSERT_NE(second.Create(nullptr, L"derived 2", WS_POPUP, 0, 0, 0, 40, 20), nullptr);
    EXPECT_EQ(second.m_oldWndProc, &BaseProc);
    EXPECT_EQ(second.SendMessage(kAskBase), 42);

    // Cleared again so the WM_NCDESTROY check below sees only messages from this window's
    // destruction.
    g_baseMessages.clear();
    platform::DestroyNativeWindow(handle);
    EXPECT_EQ(window.goneCount, 1);
    EXPECT_EQ(platform::GetWindowProperty(handle, L"WndX"), nullptr);
    EXPECT_NE(std::find(g_baseMessages.begin(), g_baseMessages.end(), static_cast<uint32_t>(WM_NCDESTROY)),
              g_baseMessages.end());
}

// A base class name that was never registered makes Create fail and return null.
TEST_F(WindowWndTest, DerivingFromAnUnknownClassFails)
{
    RecordingWindow window(L"ZxTestOrphan", L"ZxNoSuchClass");
    EXPECT_EQ(window.Create(nullptr, L"orphan", WS_POPUP, 0, 0, 0, 40, 20), nullptr);
}

// Subclass attaches the object to a window made directly from the base class. After Unsubclass,
// kAskObject gets 0 from the base procedure alone, while kAskBase still gets 42.
TEST_F(WindowWndTest, SubclassTakesOverAnExistingWindowUntilUnsubclassed)
{
    RegisterBaseClass();
    platform::WindowHandle handle =
        platform::CreateNativeWindow(0, L"ZxTestBaseClass", L"existing", WS_POPUP, 0, 0, 30, 30, nullptr, nullptr);
    ASSERT_NE(handle, nullptr);
    RecordingWindow window(L"unused");
    ASSERT_TRUE(window.Subclass(handle));
    EXPECT_EQ(window.SendMessage(kAskObject), 7);
    EXPECT_EQ(window.SendMessage(kAskBase), 42);
    window.Unsubclass();
    EXPECT_EQ(window.GetHWND(), nullptr);
    EXPECT_EQ(platform::SendWindowMessage(handle, kAskObject, 0, 0), 0);
    EXPECT_EQ(platform::SendWindowMessage(handle, kAskBase, 0, 0), 42);
}

// kStep is handled inside ShowModal's loop. There the callback records that the owner is disabled
// and the prompt is shown, then closes with 5. Afterwards the owner is enabled again and the
// prompt is destroyed.
TEST_F(WindowWndTest, ShowModalReturnsTheCloseCodeWithTheOwnerDisabledMeanwhile)
{
    RecordingWindow owner(L"ZxTestOwner");
    ASSERT_NE(owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 0, 200, 200), nullptr);
    RecordingWindow prompt(L"ZxTestPrompt");
    ASSERT_NE(prompt.Create(owner.GetHWND(), L"prompt", WS_POPUP, 0, 20, 20, 100, 80), nullptr);
    bool ownerEnabledDuringLoop = true;
    bool promptVisibleDuringLoop = false;
    prompt.onMessage = [&](RecordingWindow& self, uint32_t message) {
        if (message != kStep) return;
        ownerEnabledDuringLoop = platform::IsWindowEnabled(owner.GetHWND());
        promptVisibleDuringLoop = platform::IsWindowVisible(self.GetHWND());
        self.Close(5);
    };
    // Posted rather than sent, so it is handled only once ShowModal pumps messages, while the loop
    // is running.
    prompt.PostMessage(kStep);
    EXPECT_EQ(prompt.ShowModal(), 5);
    EXPECT_FALSE(ownerEnabledDuringLoop);
    EXPECT_TRUE(promptVisibleDuringLoop);
    EXPECT_TRUE(platform::IsWindowEnabled(owner.GetHWND()));
    EXPECT_EQ(prompt.GetHWND(), nullptr);
    EXPECT_EQ(prompt.goneCount, 1);
}

// A thread quit message ends the modal loop with 0 without destroying the prompt. The quit must
// remain queued, with its code 3, for an outer loop to find.
TEST_F(WindowWndTest, ShowModalEndsOnQuitAndLeavesTheQuitForTheOuterLoop)
{
    RecordingWindow owner(L"ZxTestOwner");
    ASSERT_NE(owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 0, 200, 200), nullptr);
    RecordingWindow prompt(L"ZxTestPrompt");
    ASSERT_NE(prompt.Create(owner.GetHWND(), L"prompt", WS_POPUP, 0, 20, 20, 100, 80), nullptr);
    platform::PostThreadQuit(3);
    EXPECT_EQ(prompt.ShowModal(), 0);
    EXPECT_NE(prompt.GetHWND(), nullptr);  // still there: only the loop ended
    EXPECT_TRUE(platform::IsWindowEnabled(owner.GetHWND()));
    platform::WindowMessage msg;
    bool quitSeen = false;
    // Other queued messages are dispatched while draining, until the quit message turns up.
    while (platform::PeekThreadMessage(msg)) {
        if (msg.message == WM_QUIT) {
            quitSeen = true;
            EXPECT_EQ(msg.wParam, 3u);
            break;
        }
        platform::DispatchWindowMessage(msg);
    }
    EXPECT_TRUE(quitSeen);
}

TEST_F(WindowWndTest, ShowModalOfAWindowThatDeletesItselfWhenGone)
{
    // The object is gone when the loop ends: the result must not come from it.
    class SelfDeleting : public RecordingWindow {
    public:
        using RecordingWindow::RecordingWindow;
        bool* deleted = nullptr;

    protected:
        // Sets the caller's flag before deleting, since the object must not be touched after
        // delete this.
        void OnWindowGone() override
        {
            *deleted = true;
            delete this;
        }
    };
    bool deleted = false;
    // Allocated with new and never deleted here, because OnWindowGone frees it.
    auto* window = new SelfDeleting(L"ZxTestSelfDeleting");
    window->deleted = &deleted;
    ASSERT_NE(window->Create(nullptr, L"self-deleting", WS_POPUP, 0, 0, 0, 60, 60), nullptr);
    window->Close(9);
    // Close comes before the loop starts, yet ShowModal must still return the close code 9.
    EXPECT_EQ(window->ShowModal(), 9);
    EXPECT_TRUE(deleted);
}

// The window is centred on its owner, or on the work area when there is no owner or the owner is
// minimised, then kept inside the work area. For example, owner 400,300–1000,700 has centre
// 700,500, so a 200x100 window goes to 600,450.
TEST_F(WindowWndTest, CenterWindowOnOwnerOrWorkAreaAndInsideTheWorkArea)
{
    const platform::WinRect work = platform::GetWorkArea();
    struct Case {
        const char* name;
        bool withOwner;
        platform::WinRect ownerRect;
        bool minimizeOwner;
        int width, height;
        platform::WinPoint expected;
    };
    // For the top-left owner, the centre is -100,-50, so a 300x300 window would start at -250,-200
    // and is held at the work area's corner. For the bottom-right owner, the centre is right+200,
    // so a 400-wide window would start at the right edge and is pulled back 400 pixels.
    const Case cases[] = {
        {"no owner: the work area",
         false,
         {},
         false,
         200,
         100,
         {work.left + (work.Width() - 200) / 2, work.top + (work.Height() - 100) / 2}},
        {"owner in the middle", true, {400, 300, 1000, 700}, false, 200, 100, {600, 450}},
        {"owner at the top left: held inside", true, {-300, -200, 100, 100}, false, 300, 300, {work.left, work.top}},
        {"owner at the bottom right: held inside",
         true,
         {work.right - 100, work.bottom - 50, work.right + 500, work.bottom + 400},
         false,
         400,
         300,
         {work.right - 400, work.bottom - 300}},
        {"minimised owner: the work area",
         true,
         {400, 300, 1000, 700},
         true,
         200,
         100,
         {work.left + (work.Width() - 200) / 2, work.top + (work.Height() - 100) / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built every round, but created only when the case has an owner. Otherwise ownerHandle
        // stays null and the window gets no owner.
        RecordingWindow owner(L"ZxTestOwner");
        platform::WindowHandle ownerHandle = nullptr;
        if (c.withOwner) {
            ownerHandle = owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, c.ownerRect.left, c.ownerRect.top,
                                       c.ownerRect.Width(), c.ownerRect.Height());
            ASSERT_NE(ownerHandle, nullptr);
            // A minimised owner is not centred on, so the expected position is the work area's
            // centre.
            if (c.minimizeOwner) platform::ShowNativeWindow(ownerHandle, SW_MINIMIZE);
        }
        RecordingWindow window(L"ZxTestCentred");
        ASSERT_NE(window.Create(ownerHandle, L"centred", WS_POPUP, 0, 5, 5, c.width, c.height), nullptr);
        window.CenterWindow();
        const platform::WinRect rect = platform::GetWindowRectangle(window.GetHWND());
        EXPECT_EQ(rect.left, c.expected.x);
        EXPECT_EQ(rect.top, c.expected.y);
        EXPECT_EQ(rect.Width(), c.width);  // no resize
        EXPECT_EQ(rect.Height(), c.height);
        // Each case ends with no windows left, so the next case's owner and window start clean.
        SkinWindowTest::DestroyAllWindows();
    }
}

}  // namespace
