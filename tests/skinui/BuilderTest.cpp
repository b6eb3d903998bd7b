// Markup to control tree: resources, defaults, includes, unknown elements,
// the "Window" element, and failures.
#include "TestSupport.h"
#include "skinui/builder/SkinBuilder.h"
#include "skinui/controls/LabelUI.h"
#include "skinui/controls/OptionUI.h"
#include "skinui/core/ContainerUI.h"
#include "skinui/core/MultiLanguage.h"
#include "skinui/manager/UIManager.h"
#include "skinui/markup/SkinSource.h"

#include <gtest/gtest.h>

using namespace SkinUI;
using namespace SkinUITest;

namespace {

class BuilderTest : public ::testing::Test {
protected:
    // Clears the shared skin source, shared resources and language texts so no test sees another's
    // fonts or strings, then points resources at a new temporary folder and writes the 4 by 4 PNG
    // the image checks load.
    void SetUp() override
    {
        SkinSource::Reset();
        CUIManager::RemoveAllShared();
        ClearMultiLanguageTexts();
        SkinSource::SetResourcePath(dir.Path().wstring());
        WritePng(dir / "res/red.png", 4, 4, [](int, int) { return 0xFFFF0000u; });
        manager.Init(nullptr, L"test");
    }
    void TearDown() override
    {
        // Shared state is cleared again so fonts registered as shared do not reach later tests.
        SkinSource::Reset();
        CUIManager::RemoveAllShared();
    }
    CControlUI* Build(const std::wstring& xml, IDialogBuilderCallback* callback = nullptr)
    {
        CSkinBuilder builder;
        CControlUI* root = builder.Create(xml, {}, callback, &manager, nullptr);
        // Read even when Create succeeds, so it always holds the last build's message.
        lastError = builder.GetLastErrorMessage();
        return root;
    }

    TempDir dir;
    CUIManager manager;
    std::wstring lastError;
};

class Recorder : public IDialogBuilderCallback {
public:
    std::vector<std::wstring> asked;
    CControlUI* CreateCustomControl(std::wstring_view name) override
    {
        asked.emplace_back(name);
        // Only SequenceLabel gets a control; other names are recorded and refused.
        if (name == L"SequenceLabel") return new CLabelUI();
        return nullptr;
    }
};

TEST_F(BuilderTest, RootElementIsNeverAControlAndWindowAttributesApply)
{
    CControlUI* root = Build(
        L"<Window size=\"320,200\" caption=\"0,0,0,30\" showshadow=\"true\" Opacity=\"200\">"
        L"<VerticalLayout name=\"top\"><Label name=\"l\"/></VerticalLayout></Window>");
    ASSERT_TRUE(root);
    // The Window element only carries window settings; Create returns its first child.
    EXPECT_EQ(root->GetClass(), L"VerticalLayout");
    ASSERT_TRUE(manager.AttachRoot(root));
    EXPECT_EQ(manager.GetClientSize(), (UISize{320, 200}));
    EXPECT_EQ(manager.GetCaptionRect(), (UIRect{0, 0, 0, 30}));
    EXPECT_EQ(manager.GetOpacity(), 200) << "window attribute names ignore case";
    ASSERT_TRUE(manager.GetCustomWindowAttribute(L"showshadow"));
    EXPECT_EQ(*manager.GetCustomWindowAttribute(L"showshadow"), L"true");
    EXPECT_EQ(manager.FindControlByName(L"l")->GetParent(), root);

    // Never given Init, so the window attributes land nowhere; the tree is not attached, so the
    // unique_ptr frees it.
    CUIManager unbound;
    CSkinBuilder builder;
    std::unique_ptr<CControlUI> tree(
        builder.Create(L"<Window size=\"9,9\"><Control/></Window>", {}, nullptr, &unbound));
    EXPECT_EQ(unbound.GetClientSize(), (UISize{0, 0})) << "no window attributes without a window";
}

TEST_F(BuilderTest, FontsImagesDefaultsAndTexts)
{
    // Font -1 is dropped for its id and font 5 for its missing face; the Default value is
    // attribute text escaped with &quot; and applied to every label before its own attributes.
    CControlUI* root = Build(
        L"<Window size=\"100,100\">"
        L"<Font id=\"3\" name=\"微软雅黑\" size=\"20\" bold=\"TRUE\" default=\"true\"/>"
        L"<Font id=\"4\" name=\"宋体\" size=\"9\" shared=\"true\"/>"
        L"<Font id=\"-1\" name=\"ignored\"/><Font id=\"5\"/>"
        L"<Image name=\"res\\red.png\"/><Image name=\"res/missing.png\"/>"
        L"<Default name=\"label\" value=\"textcolor=&quot;#FF00FF00&quot; width=&quot;33&quot; "
        L"height=&quot;44&quot;\"/>"
        L"<MultiLanguage id=\"12\" value=\"安装\"/>"
        L"<VerticalLayout><Label name=\"a\" height=\"50\" text=\"%{12}!\"/></VerticalLayout></Window>");
    ASSERT_TRUE(root) << lastError;
    ASSERT_TRUE(manager.AttachRoot(root));
    const CFont* font3 = manager.GetFont(3);
    EXPECT_EQ(font3->Style().face, L"微软雅黑");
    EXPECT_EQ(font3->Style().size, 20);
    EXPECT_TRUE(font3->Style().bold) << "flags compare case-insensitively";
    EXPECT_EQ(manager.GetDefaultFont()->Style().size, 20) << "default=true";
    EXPECT_EQ(manager.GetFont(4)->Style().face, L"宋体");
    CUIManager other;
    EXPECT_EQ(other.GetFont(4)->Style().face, L"宋体") << "shared fonts reach every window";
    EXPECT_EQ(manager.GetFont(5), manager.GetDefaultFont()) << "a font without a face is not registered";
    EXPECT_EQ(manager.GetFont(99), manager.GetDefaultFont());
    EXPECT_TRUE(manager.GetImage(L"res\\red.png"));
    EXPECT_FALSE(manager.GetImage(L"res/missing.png"));

    auto* label = static_cast<CLabelUI*>(manager.FindControlByName(L"a"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetTextColor(), 0xFF00FF00u) << "defaults by class name, case-insensitive";
    EXPECT_EQ(label->GetFixedWidth(), 33);
    // The default gives 44, the element's own height of 50 wins.
    EXPECT_EQ(label->GetFixedHeight(), 50) << "the element's own attributes come after the defaults";
    // The label keeps "%{12}!" unresolved; ApplyMultiLanguage replaces the id with the text the
    // MultiLanguage element registered.
    EXPECT_EQ(ApplyMultiLanguage(label->GetText()), L"安装!");
    EXPECT_EQ(ApplyMultiLanguage(L"%{13} %{x} %{12"), L"%{13} %{x} %{12") << "unknown or malformed stay";
}

TEST_F(BuilderTest, IncludeBuildsTheOtherLayoutCountTimes)
{
    dir.Write("item.xml", "<Window><Label text=\"a\"/><Label text=\"b\"/></Window>");
    dir.Write("self.xml", "<Window><Include source=\"self.xml\"/><Control/></Window>");
    // Included controls go straight into the including container: item.xml twice gives a, b, a, b;
    // count 0 and an Include without a source add nothing.
    CControlUI* root = Build(
        L"<Window><HorizontalLayout name=\"row\"><Include source=\"item.xml\" count=\"2\"/>"
        L"<Include source=\"item.xml\" count=\"0\"/><Include count=\"3\"/></HorizontalLayout></Window>");
    ASSERT_TRUE(root);
    // A root that is not attached to the manager is owned by the test.
    std::unique_ptr<CControlUI> owner(root);
    auto* row = static_cast<CContainerUI*>(root);
    ASSERT_EQ(row->GetCount(), 4);
    EXPECT_EQ(row->GetItemAt(0)->GetText(), L"a");
    EXPECT_EQ(row->GetItemAt(3)->GetText(), L"b");

    std::unique_ptr<CControlUI> endless(
        Build(L"<Window><VerticalLayout><Include source=\"self.xml\"/></VerticalLayout></Window>"));
    ASSERT_TRUE(endless) << "a layout including itself ends at the depth bound";
    // Each level of self.xml adds one Control to the same container besides including itself
    // again, so the count equals the depth bound.
    EXPECT_EQ(static_cast<CContainerUI*>(endless.get())->GetCount(), CSkinBuilder::kMaxIncludeDepth);
}

TEST_F(BuilderTest, UnknownElementsWithAndWithoutTheCallback)
{
    const std::wstring xml =
        L"<Window><VerticalLayout><Gadget><Label name=\"inside\"/></Gadget>"
        L"<SequenceLabel name=\"seq\" text=\"x\"/><Label name=\"after\"/></VerticalLayout></Window>";
    {
        // Without a callback both unknown elements are dropped, Gadget together with its child.
        CControlUI* root = Build(xml);
        ASSERT_TRUE(root);
        ASSERT_TRUE(manager.AttachRoot(root));
        EXPECT_FALSE(manager.FindControlByName(L"inside")) << "skipped with its subtree";
        EXPECT_FALSE(manager.FindControlByName(L"seq"));
        EXPECT_TRUE(manager.FindControlByName(L"after"));
    }
    Recorder recorder;
    CControlUI* root = Build(xml, &recorder);
    ASSERT_TRUE(manager.AttachRoot(root));
    // Asked in document order; Gadget is still refused and its child stays out, while
    // SequenceLabel is built from the recorder's label.
    EXPECT_EQ(recorder.asked, (std::vector<std::wstring>{L"Gadget", L"SequenceLabel"}));
    ASSERT_TRUE(manager.FindControlByName(L"seq"));
    EXPECT_EQ(manager.FindControlByName(L"seq")->GetText(), L"x") << "custom controls get their attributes";
}

TEST_F(BuilderTest, FailuresGiveNoTree)
{
    // Attribute values in single quotes are rejected.
    EXPECT_FALSE(Build(L"<Window><Label text='x'/></Window>"));
    EXPECT_EQ(lastError, L"Expected attribute value");
    // Text that is not markup is read as a file name.
    EXPECT_FALSE(Build(L"missing.xml"));
    EXPECT_EQ(lastError, L"Error opening file");
    // A Window with nothing inside has no root to return.
    EXPECT_FALSE(Build(L"<Window></Window>")) << "nothing to create";
    EXPECT_FALSE(Build(L"<Window><Label><Label/></Label></Window>")) << "a label cannot hold children";
    std::unique_ptr<CControlUI> numbers(
        Build(L"<Window><Control width=\"wide\" height=\"1e9\" bkcolor=\"#zz\" "
              L"pos=\"a,b\" float=\"1,2\" padding=\"\"/></Window>"));
    ASSERT_TRUE(numbers) << "bad numbers read as 0, never fail";
    EXPECT_EQ(numbers->GetFixedWidth(), 0);
    EXPECT_EQ(numbers->GetFixedHeight(), 0) << "pos came after height";
}

TEST_F(BuilderTest, BuildingIntoAnAttachedContainerKeepsTheControlsAttached)
{
    CControlUI* root = Build(L"<Window size=\"100,100\"><VerticalLayout name=\"list\"/></Window>");
    ASSERT_TRUE(root);
    ASSERT_TRUE(manager.AttachRoot(root));
    CSkinBuilder builder;
    // Given a parent, the new control goes into that container and its name into the manager's
    // map; list is the root, so the parent equals root.
    CControlUI* added = builder.Create(L"<Window><Label name=\"row\" text=\"r\"/></Window>", {}, nullptr, &manager,
                                       manager.FindControlByName(L"list"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->GetManager(), &manager);
    EXPECT_EQ(added->GetParent(), root);
    EXPECT_EQ(manager.FindControlByName(L"row"), added) << "its name is in the window's map";
}

TEST_F(BuilderTest, CoverControlLiesOverItsParent)
{
    CControlUI* root = Build(
        L"<Window size=\"100,60\"><HorizontalLayout><Label name=\"host\" width=\"40\">"
        L"<Control name=\"cover\" cover=\"true\" maxwidth=\"30\"/></Label></HorizontalLayout></Window>");
    // Labels refuse children, as FailuresGiveNoTree shows, but a cover is accepted on one.
    ASSERT_TRUE(root) << "a cover may sit on a control that holds no children";
    ASSERT_TRUE(manager.AttachRoot(root));
    (void)manager.Paint();
    CControlUI* host = manager.FindControlByName(L"host");
    ASSERT_TRUE(host->GetCover());
    EXPECT_EQ(host->GetCover()->GetName(), L"cover");
    // The host starts at 0,0 and is 40 wide; the cover spans the host's 60 pixel height and is
    // held to 30 wide by maxwidth.
    EXPECT_EQ(host->GetCover()->GetPos(), (UIRect{0, 0, 30, 60})) << "at the host's corner, within its maximum";
}

TEST_F(BuilderTest, SelectedCheckBoxStartsSelectedAndNotifiesNobody)
{
    struct Listener : INotifyUI {
        std::vector<std::wstring> types;
        void Notify(UINotification& msg) override { types.push_back(msg.type); }
    } listener;
    CControlUI* root = Build(
        L"<Window size=\"50,50\"><VerticalLayout><CheckBox name=\"c\" selected=\"true\"/>"
        L"<Option name=\"o1\" group=\"g\" selected=\"true\"/><Option name=\"o2\" group=\"g\"/>"
        L"</VerticalLayout></Window>");
    ASSERT_TRUE(root);
    ASSERT_TRUE(manager.AttachRoot(root));
    // The listener is added only after the tree is built and attached.
    manager.AddNotifier(&listener);
    auto* check = static_cast<COptionUI*>(manager.FindControlByName(L"c"));
    EXPECT_TRUE(check->IsSelected());
    EXPECT_TRUE(listener.types.empty());

    // Activating a check box outside a group flips it and sends click, then selectchanged.
    ASSERT_TRUE(check->Activate());
    EXPECT_FALSE(check->IsSelected()) << "a check box without a group toggles";
    EXPECT_EQ(listener.types, (std::vector<std::wstring>{L"click", L"selectchanged"}));

    auto* o1 = static_cast<COptionUI*>(manager.FindControlByName(L"o1"));
    auto* o2 = static_cast<COptionUI*>(manager.FindControlByName(L"o2"));
    listener.types.clear();
    // Selecting o2 clears o1, since both are in group g.
    ASSERT_TRUE(o2->Activate());
    EXPECT_TRUE(o2->IsSelected());
    EXPECT_FALSE(o1->IsSelected()) << "group members exclude each other";
    EXPECT_EQ(listener.types, (std::vector<std::wstring>{L"click", L"selectchanged"}));
    listener.types.clear();
    // Activating an already selected group member sends only click.
    ASSERT_TRUE(o2->Activate());
    EXPECT_TRUE(o2->IsSelected()) << "activating a selected group member keeps it selected";
    EXPECT_EQ(listener.types, (std::vector<std::wstring>{L"click"}));
}

}  // namespace
