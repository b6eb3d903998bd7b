// The edit control's half of editing, without windows: when it asks the
// window layer for a native window, what it passes on to an open one, and
// that it never leaves one pointing at a destroyed edit.
#include "../skinui/FakeManager.h"

#include "skinui/controls/EditUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SkinUI;

// Records what the control asks of its native window and of the factory.
struct Log {
    // The fake window and the factory append every call here in order, so tests compare whole
    // sequences, and clearing it between steps keeps only what one step caused.
    std::vector<std::string> calls;
    bool Has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// Logs each call as a short string: a click as "click x,y", text with each wide character narrowed
// to char, and the password character as its decimal code, so '*' appears as "password 42" and '#'
// as "password 35".
class FakeWindow final : public INativeEditWindow {
public:
    explicit FakeWindow(Log& log) : m_log(log) {}
    void Reposition() override { m_log.calls.push_back("reposition"); }
    void ForwardClick(UIPoint p, uintptr_t) override
    {
        m_log.calls.push_back("click " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void SetText(std::wstring_view text) override
    {
        m_log.calls.push_back("text " + std::string(text.begin(), text.end()));
    }
    void SetReadOnly(bool readOnly) override { m_log.calls.push_back(readOnly ? "readonly" : "writable"); }
    void SetMaxChar(int maxChar) override { m_log.calls.push_back("max " + std::to_string(maxChar)); }
    void SetPasswordChar(wchar_t c) override { m_log.calls.push_back("password " + std::to_string(int(c))); }
    void Close() override { m_log.calls.push_back("close"); }
    void OwnerGone() override { m_log.calls.push_back("owner gone"); }

private:
    Log& m_log;
};

// Keeps ownership of every window it creates and never removes one, so a pointer handed to an edit
// stays valid for the factory's lifetime, and a detached window still writes into the same log.
class FakeFactory final : public INativeEditFactory {
public:
    INativeEditWindow* Create(CEditUI&) override
    {
        log.calls.push_back("create");
        windows.push_back(std::make_unique<FakeWindow>(log));
        return windows.back().get();
    }
    void ReleaseCapture(CEditUI&) override { log.calls.push_back("release capture"); }
    Log log;
    std::vector<std::unique_ptr<FakeWindow>> windows;
};

// Builds an event addressed to the edit itself, carrying the given point, and hands it directly to
// the edit's Event.
void SendEvent(CEditUI& edit, int type, UIPoint point = {})
{
    TEventUI event;
    event.type = type;
    event.sender = &edit;
    event.mouse = point;
    edit.Event(event);
}

class EditControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory is set process-wide through a static setter, so the previous one is saved
        // first; TearDown destroys the edit before restoring it, so anything the edit's destructor
        // sends still reaches this fake.
        m_previous = CEditUI::GetNativeEditFactory();
        CEditUI::SetNativeEditFactory(&m_factory);
        m_edit = std::make_unique<CEditUI>();
        m_edit->SetManager(&m_manager, nullptr);
        m_edit->SetPos({10, 20, 210, 50});
    }
    void TearDown() override
    {
        m_edit.reset();
        CEditUI::SetNativeEditFactory(m_previous);
    }
    void Send(int type, UIPoint point = {}) { SendEvent(*m_edit, type, point); }
    std::vector<std::string>& Calls() { return m_factory.log.calls; }

    INativeEditFactory* m_previous = nullptr;
    FakeFactory m_factory;
    SkinUITest::FakeManager m_manager;
    std::unique_ptr<CEditUI> m_edit;
};

TEST_F(EditControlTest, FocusOpensOneWindowWhileEnabled)
{
    // A second focus while a window is open must not create another one.
    Send(UIEVENT_SETFOCUS);
    Send(UIEVENT_SETFOCUS);
    EXPECT_EQ(m_factory.log.Count("create"), 1);
    EXPECT_NE(m_edit->GetNativeWindow(), nullptr);
    EXPECT_TRUE(m_edit->IsFocused());

    // A disabled edit gets no window, and since the factory is shared, the create count stays at
    // 1.
    CEditUI disabled;
    disabled.SetManager(&m_manager, nullptr);
    disabled.SetEnabled(false);
    SendEvent(disabled, UIEVENT_SETFOCUS);
    EXPECT_EQ(disabled.GetNativeWindow(), nullptr);
    EXPECT_EQ(m_factory.log.Count("create"), 1);
}

TEST_F(EditControlTest, WithoutAFactoryTheEditIsOnlyPainted)
{
    // With no factory, focus and presses still change the edit's own state, but there is nothing
    // to ask, so the log stays empty; TearDown restores the saved factory afterwards.
    CEditUI::SetNativeEditFactory(nullptr);
    Send(UIEVENT_SETFOCUS);
    Send(UIEVENT_BUTTONDOWN, {50, 30});
    EXPECT_EQ(m_edit->GetNativeWindow(), nullptr);
    EXPECT_TRUE(m_edit->IsFocused());
    EXPECT_TRUE(Calls().empty());
}

TEST_F(EditControlTest, ClicksOpenOrArePassedOn)
{
    // Focused without a window (the window closed, focus stayed): a click opens one.
    Send(UIEVENT_SETFOCUS);
    // Detaching leaves the edit focused with no window, so the next press must create one.
    m_edit->DetachNativeWindow(m_edit->GetNativeWindow());
    Calls().clear();
    Send(UIEVENT_BUTTONDOWN, {50, 30});
    // Capture is released before the window is created.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"release capture", "create"}));

    // With a window every kind of press is passed on at its point.
    Calls().clear();
    Send(UIEVENT_BUTTONDOWN, {50, 30});
    Send(UIEVENT_DBLCLICK, {60, 31});
    Send(UIEVENT_RBUTTONDOWN, {70, 32});
    // Each kind of press releases capture and then forwards its own point, giving 50,30, then
    // 60,31, then 70,32.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"release capture", "click 50,30", "release capture", "click 60,31",
                                                 "release capture", "click 70,32"}));

    // Select-all-on-focus keeps its selection; a disabled edit ignores presses.
    Calls().clear();
    // With autoselall a press only releases capture and is not forwarded, so the selection made on
    // focus stays.
    m_edit->SetAttribute(L"autoselall", L"true");
    Send(UIEVENT_BUTTONDOWN, {50, 30});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"release capture"}));
    // Disabling logs the window's close, which the next line clears; after that a disabled edit
    // logs nothing for a press, not even a capture release.
    m_edit->SetEnabled(false);
    Calls().clear();
    Send(UIEVENT_BUTTONDOWN, {50, 30});
    EXPECT_TRUE(Calls().empty());
}

TEST_F(EditControlTest, ChangesReachAnOpenWindow)
{
    Send(UIEVENT_SETFOCUS);
    Calls().clear();
    m_edit->SetPos({10, 20, 220, 50});
    m_edit->Move(5, 0);
    m_edit->SetText(L"abc");
    m_edit->SetText(L"abc");  // unchanged: nothing to send
    m_edit->SetMaxChar(10);
    m_edit->SetReadOnly(true);
    m_edit->SetPasswordMode(true);
    m_edit->SetPasswordChar(L'#');
    // A new width and a Move of 5 each give one "reposition"; the repeated identical text sends
    // nothing; turning on password mode sends 42 ('*') before the explicit '#' sends 35.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"reposition", "reposition", "text abc", "max 10", "readonly",
                                                 "password 42", "password 35"}));

    // What the window reports is not sent back to it.
    Calls().clear();
    // Text reported by the window updates GetText without any call back to the window.
    m_edit->ReceiveNativeText(L"typed");
    EXPECT_EQ(m_edit->GetText(), L"typed");
    EXPECT_TRUE(Calls().empty());
}

TEST_F(EditControlTest, LeavingEditingClosesTheWindow)
{
    // The captureless lambdas below convert to this function pointer; each case leaves editing in
    // a different way.
    struct Case {
        const char* name;
        void (*leave)(CEditUI&);
    };
    const Case cases[] = {
        {"disabled", [](CEditUI& e) { e.SetEnabled(false); }},
        {"hidden", [](CEditUI& e) { e.SetVisible(false); }},
        {"hidden by a parent", [](CEditUI& e) { e.SetInternVisible(false); }},
        {"focus lost", [](CEditUI& e) { SendEvent(e, UIEVENT_KILLFOCUS); }},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh focused edit; assigning destroys the previous one, and whatever
        // that destruction logs is removed by the clear after focus.
        m_edit = std::make_unique<CEditUI>();
        m_edit->SetManager(&m_manager, nullptr);
        Send(UIEVENT_SETFOCUS);
        Calls().clear();
        c.leave(*m_edit);
        // Each way of leaving logs exactly one "close" and no "owner gone"; the case name tags any
        // failure.
        EXPECT_EQ(Calls(), (std::vector<std::string>{"close"})) << c.name;
    }
}

TEST_F(EditControlTest, AnEditDestroyedWhileEditingLetsItsWindowGo)
{
    Send(UIEVENT_SETFOCUS);
    Calls().clear();
    // Destroying an edit whose window is open logs only "owner gone", not "close".
    m_edit.reset();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"owner gone"}));

    // A window that already went (detached) hears nothing more.
    m_edit = std::make_unique<CEditUI>();
    m_edit->SetManager(&m_manager, nullptr);
    Send(UIEVENT_SETFOCUS);
    // Once detached, the edit holds no window, so destroying it sends nothing, even though the
    // fake window still exists in the factory.
    m_edit->DetachNativeWindow(m_edit->GetNativeWindow());
    Calls().clear();
    m_edit.reset();
    EXPECT_TRUE(Calls().empty());
}

}  // namespace
