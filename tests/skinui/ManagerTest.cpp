// The window manager's window-independent duties: name map, focus,
// notifications, timer records, layout before paint.
#include "skinui/builder/SkinBuilder.h"
#include "skinui/core/VerticalLayoutUI.h"
#include "skinui/manager/UIManager.h"
#include "skinui/markup/SkinSource.h"
#include "skinui/render/PartPatternCache.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <thread>

using namespace SkinUI;

namespace {

// Records each notification as a type and sender-name pair, plus a full copy for checking the
// other fields.
struct Listener : INotifyUI {
    std::vector<std::pair<std::wstring, std::wstring>> seen;  // type, sender name
    std::vector<UINotification> all;
    void Notify(UINotification& msg) override
    {
        seen.emplace_back(msg.type, msg.sender ? msg.sender->GetName() : L"");
        all.push_back(msg);
    }
};

// Builds a manager from a complete Window markup without painting, so a layout is still pending
// when it returns.
std::unique_ptr<CUIManager> Window(const std::wstring& xml)
{
    auto manager = std::make_unique<CUIManager>();
    manager->Init(nullptr, L"test");
    CSkinBuilder builder;
    CControlUI* root = builder.Create(xml, {}, nullptr, manager.get());
    EXPECT_TRUE(root) << builder.GetLastErrorMessage().size();
    EXPECT_TRUE(manager->AttachRoot(root));
    return manager;
}

// A 200x100 window holding two 30-high buttons stacked vertically and a hidden label.
const wchar_t* kTwoButtons =
    L"<Window size=\"200,100\"><VerticalLayout name=\"root\">"
    L"<Button name=\"a\" height=\"30\"/><Button name=\"b\" height=\"30\"/>"
    L"<Label name=\"hidden\" visible=\"false\"/></VerticalLayout></Window>";

TEST(Manager, NameMapFollowsRenames)
{
    auto m = Window(kTwoButtons);
    CControlUI* a = m->FindControlByName(L"a");
    CControlUI* b = m->FindControlByName(L"b");
    ASSERT_TRUE(a && b);
    // "b" is already taken, so the rename is refused and "a" keeps its name.
    a->SetName(L"b");
    EXPECT_EQ(a->GetName(), L"a") << "a name held by another control is refused";
    EXPECT_EQ(m->FindControlByName(L"b"), b);
    a->SetName(L"first");
    EXPECT_EQ(m->FindControlByName(L"first"), a);
    EXPECT_FALSE(m->FindControlByName(L"a")) << "the old entry is removed";
    // Remove destroys "b", and its name leaves the map with it.
    static_cast<CVerticalLayoutUI*>(m->GetRoot())->Remove(b);
    EXPECT_FALSE(m->FindControlByName(L"b")) << "destroyed controls leave the map";
}

TEST(Manager, FocusMovesWithNotificationsInOrder)
{
    auto m = Window(kTwoButtons);
    Listener listener;
    m->AddNotifier(&listener);
    CControlUI* a = m->FindControlByName(L"a");
    CControlUI* b = m->FindControlByName(L"b");
    m->SetFocus(a);
    // Focusing the control that already has focus sends nothing.
    m->SetFocus(a);
    m->SetFocus(b);
    // A hidden control cannot take the focus, yet the request still takes it from "b", so focus
    // ends at null.
    m->SetFocus(m->FindControlByName(L"hidden"));
    using P = std::pair<std::wstring, std::wstring>;
    EXPECT_EQ(listener.seen,
              (std::vector<P>{{L"setfocus", L"a"}, {L"killfocus", L"a"}, {L"setfocus", L"b"}, {L"killfocus", L"b"}}));
    EXPECT_EQ(m->GetFocus(), nullptr) << "a hidden control cannot take the focus";
    EXPECT_FALSE(a->IsFocused());
}

TEST(Manager, TimerIdsStartAt17AndAreReused)
{
    auto m = Window(kTwoButtons);
    CControlUI* a = m->FindControlByName(L"a");
    CControlUI* b = m->FindControlByName(L"b");
    EXPECT_TRUE(m->SetTimer(a, 1, 100));
    EXPECT_EQ(m->GetTimerSystemId(a, 1), 17);
    // A second SetTimer with the same control and id returns false and leaves the first timer in
    // place.
    EXPECT_FALSE(m->SetTimer(a, 1, 500)) << "a live timer is left unchanged";
    EXPECT_TRUE(m->SetTimer(b, 1, 100));
    EXPECT_EQ(m->GetTimerSystemId(b, 1), 18);
    EXPECT_TRUE(m->KillTimer(a, 1));
    EXPECT_EQ(m->GetTimerSystemId(a, 1), -1);
    EXPECT_TRUE(m->SetTimer(a, 1, 100));
    // KillTimer(control, id) keeps the record, and it comes back with its old system id.
    EXPECT_EQ(m->GetTimerSystemId(a, 1), 17) << "a killed record restarts with its old id";
}

TEST(Manager, AsyncNotificationsQueueFromOtherThreadsAndCoalesce)
{
    auto m = Window(kTwoButtons);
    Listener listener;
    m->AddNotifier(&listener);
    CControlUI* a = m->FindControlByName(L"a");
    std::thread worker([&] {
        // The sixth argument true lets an entry merge with a queued one of the same type. All 50
        // become one entry carrying the last parameter, 50.
        for (int i = 1; i <= 50; ++i) m->SendNotification(a, L"checknet", static_cast<uintptr_t>(i), 0, true, true);
        // With false, "other" stays separate, so two entries are pending.
        m->SendNotification(a, L"other", 7, 0, true, false);
    });
    worker.join();
    EXPECT_TRUE(listener.seen.empty()) << "nothing before the UI thread processes the queue";
    EXPECT_EQ(m->PendingAsyncNotifications(), 2u);
    m->ProcessAsyncNotifications();
    ASSERT_EQ(listener.all.size(), 2u);
    EXPECT_EQ(listener.all[0].type, L"checknet");
    EXPECT_EQ(listener.all[0].wParam, 50u) << "coalesced with the latest parameters";
    EXPECT_EQ(listener.all[1].type, L"other");
}

TEST(Manager, FirstPaintLaysOutAndSendsWindowInitOnce)
{
    auto m = Window(kTwoButtons);
    Listener listener;
    m->AddNotifier(&listener);
    EXPECT_TRUE(m->IsLayoutRequested());
    const CBitmap* bitmap = m->Paint();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Width(), 200);
    EXPECT_EQ(bitmap->Height(), 100);
    // The root fills the window. "b" starts at y 30, just under the 30-high "a".
    EXPECT_EQ(m->GetRoot()->GetPos(), (UIRect{0, 0, 200, 100}));
    EXPECT_EQ(m->FindControlByName(L"b")->GetPos(), (UIRect{0, 30, 200, 60}));
    // The first paint sends a single windowinit, with the root as sender.
    ASSERT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(listener.seen[0].first, L"windowinit");
    EXPECT_EQ(listener.all[0].sender, m->GetRoot());
    (void)m->Paint();
    EXPECT_EQ(listener.seen.size(), 1u) << "only once";

    // A size change of one child re-lays out on the next paint.
    m->FindControlByName(L"a")->SetFixedHeight(50);
    EXPECT_TRUE(m->IsLayoutRequested());
    (void)m->Paint();
    EXPECT_EQ(m->FindControlByName(L"b")->GetPos(), (UIRect{0, 50, 200, 80}));
    EXPECT_FALSE(m->IsLayoutRequested());
    // After the paint nothing is left to lay out or redraw.
    EXPECT_TRUE(m->GetDirtyRect().IsEmpty());
}

TEST(Manager, HitTestFindsTheTopmostControl)
{
    auto m = Window(kTwoButtons);
    (void)m->Paint();
    // y 40 is inside "b" (30 to 60). y 90 is below both buttons, and the hidden label is not hit,
    // so the root is found. x 500 is outside the window.
    EXPECT_EQ(m->FindControlAt({10, 40}), m->FindControlByName(L"b"));
    EXPECT_EQ(m->FindControlAt({10, 90}), m->GetRoot());
    EXPECT_EQ(m->FindControlAt({500, 5}), nullptr);
}

}  // namespace

namespace {

// Sets a caller-owned flag in its destructor, so a test can see exactly when the manager deletes a
// root.
struct Tracked : SkinUI::CControlUI {
    bool* destroyed;
    explicit Tracked(bool* flag) : destroyed(flag) {}
    ~Tracked() override { *destroyed = true; }
};

TEST(Manager, ReplacedTreeLivesUntilTheNextAsyncPass)
{
    SkinUI::CUIManager manager;
    manager.Init(nullptr);
    bool firstGone = false, secondGone = false;
    // The manager takes ownership of roots passed to AttachRoot.
    ASSERT_TRUE(manager.AttachRoot(new Tracked(&firstGone)));
    // As if an event handler of the first tree replaced the tree.
    ASSERT_TRUE(manager.AttachRoot(new Tracked(&secondGone)));
    EXPECT_FALSE(firstGone) << "the old tree may still be running its handler";
    // The old root is deleted during the next asynchronous pass, and the current one survives it.
    manager.ProcessAsyncNotifications();
    EXPECT_TRUE(firstGone);
    EXPECT_FALSE(secondGone);
}

TEST(Manager, DestroyingAWindowFreesItsImagesPixels)
{
    // Stretched nine-patch pieces are drawn through cached patterns, which
    // hold the image's pixels; the window's end must let go of them.
    SkinSource::Reset();
    // The empty wide literal joined to the macro makes the whole path a wide string.
    SkinSource::SetResourcePath(L"" ZX_DEMO_SKIN_DIR);
    auto window = Window(
        L"<Window size=\"120,90\"><VerticalLayout bkimage=\"file='res/bg.png' corner='3,3,3,3'\"/>"
        L"</Window>");
    ASSERT_TRUE(window->Paint());
    const TImageInfo* image = window->GetImage(L"res/bg.png");
    ASSERT_TRUE(image && image->bitmap);
    // The pattern cache is keyed by the bitmap's serial, so the serial is read here while the
    // image is still alive.
    const uint64_t serial = image->bitmap->Serial();
    ASSERT_GT(PartPatternCache::EntriesFor(serial), 0u) << "the paint cached patterns of the image";

    // Cairo identifies user data by the key's address, so the key is static to keep that address
    // valid.
    static cairo_user_data_key_t key;
    bool pixelsFreed = false;
    // The callback runs when cairo finalizes the surface, which shows whether the pixels were
    // really released.
    ASSERT_EQ(cairo_surface_set_user_data(image->bitmap->Surface(), &key, &pixelsFreed,
                                          [](void* flag) { *static_cast<bool*>(flag) = true; }),
              CAIRO_STATUS_SUCCESS);
    window.reset();
    EXPECT_TRUE(pixelsFreed) << "the image's pixels outlived its window";
    EXPECT_EQ(PartPatternCache::EntriesFor(serial), 0u);
    // Resets the shared source again so the resource path set here does not leak into other tests.
    SkinSource::Reset();
}

}  // namespace
