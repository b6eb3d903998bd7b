// Creation and destruction: message order, refusals, handles that died.
#include "HeadlessFixture.h"

namespace windowing_test {
namespace {

using WindowLifetime = HeadlessTest;

// Creation sends its messages synchronously, so no Pump is needed. WM_MOVE comes before WM_SIZE,
// and the new visible popup becomes both the active and the focus window.
TEST_F(WindowLifetime, CreationSendsNcCreateCalcSizeCreateThenPlacementAndShow) {
    WindowHandle w = Make(WS_POPUP | WS_VISIBLE, 10, 20, 200, 100);
    ASSERT_NE(w, nullptr);
    const auto order = Messages(w, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW});
    EXPECT_EQ(order, (std::vector<uint32_t>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_MOVE, WM_SIZE, WM_SHOWWINDOW}));
    EXPECT_EQ(GetWindowRectangle(w), (WinRect{10, 20, 210, 120}));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetKeyboardFocus(), w);
}

TEST_F(WindowLifetime, CreateStructCarriesTheCreationArguments) {
    int marker = 0;
    CreateStruct copy;
    hook = [&](WindowHandle, uint32_t message, uintptr_t, intptr_t lParam, intptr_t&) {
        // The struct is copied while the hook runs. Its createParams must be the address passed as
        // the last argument of CreateNativeWindow.
        if (message == WM_CREATE) copy = *reinterpret_cast<const CreateStruct*>(lParam);
        return false;
    };
    WindowHandle w =
        CreateNativeWindow(WS_EX_TOOLWINDOW, L"ZxRecording", L"title", WS_POPUP, 5, 6, 70, 80, nullptr, &marker);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(copy.createParams, &marker);
    EXPECT_EQ(copy.x, 5);
    EXPECT_EQ(copy.y, 6);
    EXPECT_EQ(copy.cx, 70);
    EXPECT_EQ(copy.cy, 80);
    EXPECT_EQ(copy.exStyle, static_cast<uint32_t>(WS_EX_TOOLWINDOW));
    EXPECT_EQ(GetWindowTitle(w), L"title");
}

TEST_F(WindowLifetime, RefusedCreationDestroysTheWindow) {
    struct Case {
        uint32_t refused;
        intptr_t answer;
        std::vector<uint32_t> expected;
    };
    // Refusing WM_NCCREATE with 0 skips WM_CREATE and WM_DESTROY, leaving only WM_NCDESTROY.
    // Refusing WM_CREATE with -1 sends WM_DESTROY and then WM_NCDESTROY.
    const Case cases[] = {
        {WM_NCCREATE, 0, {WM_NCCREATE, WM_NCDESTROY}},
        {WM_CREATE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        Forget();
        // `c` is captured by reference. It stays valid because `hook` is only called within this
        // iteration's Make.
        hook = [&](WindowHandle, uint32_t message, uintptr_t, intptr_t, intptr_t& result) {
            if (message != c.refused) return false;
            result = c.answer;
            return true;
        };
        WindowHandle w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
        EXPECT_EQ(w, nullptr);
        // Make returned null, so the short-lived handle is taken from the first recorded message.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(Messages(seen[0].window, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}), c.expected);
        EXPECT_FALSE(IsWindowAlive(seen[0].window));
        EXPECT_TRUE(GetTopLevelWindows().empty());
    }
}

TEST_F(WindowLifetime, DestructionReachesOwnedWindowsAndChildrenBeforeTheLastMessage) {
    WindowHandle owner = Make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    WindowHandle child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, owner);
    WindowHandle owned = Make(WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, owner);
    Forget();
    EXPECT_TRUE(DestroyNativeWindow(owner));
    std::vector<std::pair<WindowHandle, uint32_t>> order;
    for (const Seen& s : seen)
        if (s.message == WM_DESTROY || s.message == WM_NCDESTROY) order.emplace_back(s.window, s.message);
    // The owned window is destroyed completely first. The owner then gets WM_DESTROY, its child
    // both messages, and the owner's WM_NCDESTROY comes last of all.
    const std::vector<std::pair<WindowHandle, uint32_t>> expected = {{owned, WM_DESTROY},   {owned, WM_NCDESTROY},
                                                                     {owner, WM_DESTROY},   {child, WM_DESTROY},
                                                                     {child, WM_NCDESTROY}, {owner, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(seen.back().window, owner);
    EXPECT_EQ(seen.back().message, static_cast<uint32_t>(WM_NCDESTROY));
    for (WindowHandle w : {owner, child, owned}) EXPECT_FALSE(IsWindowAlive(w));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetKeyboardFocus(), nullptr);
}

TEST_F(WindowLifetime, DestroyingFromInsideItsOwnProcedureIsSafe) {
    WindowHandle w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    int afterDestroy = 0;
    // The hook destroys the window while handling WM_APP, then keeps using the dead handle. A
    // value of 2 records that IsWindowAlive saw it dead.
    hook = [&](WindowHandle window, uint32_t message, uintptr_t, intptr_t, intptr_t&) {
        if (message != WM_APP) return false;
        DestroyNativeWindow(window);
        // The handle is dead but still safe to use.
        afterDestroy = IsWindowAlive(window) ? 1 : 2;
        SetWindowUserData(window, nullptr);
        EXPECT_EQ(GetWindowUserData(window), nullptr);
        return true;
    };
    PostWindowMessage(w, WM_APP, 0, 0);
    Pump();
    EXPECT_EQ(afterDestroy, 2);
    EXPECT_FALSE(IsWindowAlive(w));
    // Destroying an already dead handle fails.
    EXPECT_FALSE(DestroyNativeWindow(w));
}

TEST_F(WindowLifetime, MessagesToDeadHandlesAreDropped) {
    WindowHandle w = Make(WS_POPUP, 0, 0, 100, 100);
    // This message is queued while the window lives. The Pump below must still drop it, since
    // nothing is recorded.
    ASSERT_TRUE(PostWindowMessage(w, WM_APP + 5, 0, 0));
    DestroyNativeWindow(w);
    Forget();
    EXPECT_FALSE(PostWindowMessage(w, WM_APP + 6, 0, 0));
    EXPECT_EQ(SendWindowMessage(w, WM_APP + 7, 0, 0), 0);
    Pump();
    EXPECT_TRUE(seen.empty());
    // A new window never gets the old handle.
    WindowHandle again = Make(WS_POPUP, 0, 0, 100, 100);
    EXPECT_NE(again, w);
}

TEST_F(WindowLifetime, SubclassingPropertiesAndTitles) {
    WindowHandle w = Make(WS_POPUP, 0, 0, 10, 10);
    // These are static so the lambda can reach them without capturing anything.
    static std::vector<uint32_t> intercepted;
    static WindowProc previous;
    intercepted.clear();
    // SetWindowProcedure returns the procedure it replaced. Chaining to it through
    // CallWindowProcedure keeps the recording procedure seeing every message.
    previous = SetWindowProcedure(w, [](WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
        intercepted.push_back(message);
        return CallWindowProcedure(previous, window, message, wParam, lParam);
    });
    ASSERT_NE(previous, nullptr);
    Forget();
    // Reading the title sends WM_GETTEXTLENGTH and then WM_GETTEXT, after the WM_SETTEXT from
    // setting it.
    EXPECT_TRUE(SetWindowTitle(w, L"new title"));
    EXPECT_EQ(GetWindowTitle(w), L"new title");
    // Titles travel through the procedure, so a subclass sees them.
    EXPECT_EQ(intercepted, (std::vector<uint32_t>{WM_SETTEXT, WM_GETTEXTLENGTH, WM_GETTEXT}));
    EXPECT_EQ(Messages(w, {WM_SETTEXT, WM_GETTEXTLENGTH, WM_GETTEXT}), intercepted);  // and the original too

    int a = 1, b = 2;
    // Properties are kept per name. Removing one returns its stored pointer and leaves the other
    // name's value in place.
    EXPECT_TRUE(SetWindowProperty(w, L"WndX", &a));
    EXPECT_TRUE(SetWindowProperty(w, L"Other", &b));
    EXPECT_EQ(GetWindowProperty(w, L"WndX"), &a);
    EXPECT_EQ(RemoveWindowProperty(w, L"WndX"), &a);
    EXPECT_EQ(GetWindowProperty(w, L"WndX"), nullptr);
    EXPECT_EQ(GetWindowProperty(w, L"Other"), &b);
    SetWindowUserData(w, &b);
    EXPECT_EQ(GetWindowUserData(w), &b);
    EXPECT_EQ(GetWindowClassName(w), L"ZxRecording");
}

TEST_F(WindowLifetime, ClassesAreUniqueAndNeedAProcedure) {
    WindowClassInfo info;
    info.name = L"ZxRecording";
    info.proc = &DefaultWindowProc;
    // A name already registered is refused with ERROR_CLASS_ALREADY_EXISTS, and a class without a
    // procedure is refused as well.
    EXPECT_FALSE(RegisterWindowClass(info));
    EXPECT_EQ(LastWindowError(), static_cast<uint32_t>(ERROR_CLASS_ALREADY_EXISTS));
    info.name = L"ZxNoProc";
    info.proc = nullptr;
    EXPECT_FALSE(RegisterWindowClass(info));
    EXPECT_EQ(CreateNativeWindow(0, L"ZxUnknownClass", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr), nullptr);
    WindowClassInfo out;
    // The lookup matches names regardless of case, and returns the name as it was registered.
    EXPECT_TRUE(GetWindowClassInfo(L"zxrecording", out));
    EXPECT_EQ(out.name, L"ZxRecording");
}

}  // namespace
}  // namespace windowing_test
