// The six layouts built by the framework from the archive embedded in the
// program, as the installer's windows build them: every control the window
// code looks up exists with the right class, nothing in a layout is silently
// skipped, every page lays out inside its window, centred things are centred,
// and every caption fits its control in the installed fonts.
#include "platform/Resources.h"
#include "skinui/builder/SkinBuilder.h"
#include "skinui/controls/LabelUI.h"
#include "skinui/controls/OptionUI.h"
#include "skinui/core/TabLayoutUI.h"
#include "skinui/manager/UIManager.h"
#include "skinui/markup/SkinArchive.h"
#include "skinui/render/Canvas.h"
#include "skinui/render/TextStyle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace SkinUI;

namespace {

// Keeps ASCII characters and turns every other wide character into '?', one per character, so
// names and layouts read plainly in gtest messages; L"MainWnd.xml" passes through unchanged.
std::string Narrow(std::wstring_view text)
{
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Stands in for the installer's image-sequence controls, which live in a
// higher layer; records every element name the framework did not know.
class RecordingCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateCustomControl(std::wstring_view name) override
    {
        asked.insert(std::wstring(name));
        // Only SequenceLabel gets a control, a plain label in its place; any other unknown name
        // returns null, and the tests below expect no other name to be asked.
        return name == L"SequenceLabel" ? new CLabelUI : nullptr;
    }
    std::set<std::wstring> asked;
};

class SkinLayouts : public ::testing::Test {
protected:
    // Runs once before every test of the suite, so all later builds read the archive registered
    // here through CUIManager's shared state.
    static void SetUpTestSuite()
    {
        // As the installer does: the archive comes from the program's own resource.
        const platform::ResourceBytes bytes = platform::FindResource(L"ZIPRES", 147);
        ASSERT_FALSE(bytes.empty()) << "the skin archive is not linked in";
        ASSERT_TRUE(CUIManager::SetResourceArchiveData(bytes));
    }

    // Builds a layout under the name its caller uses; the tree is attached to `manager`.
    void Build(const std::wstring& layout)
    {
        // A new manager and an emptied callback on each call, so a test that builds several
        // layouts checks each one alone and asked holds only this layout's unknown names.
        manager = std::make_unique<CUIManager>();
        manager->Init(nullptr, layout);
        callback = RecordingCallback{};
        CSkinBuilder builder;
        CControlUI* root = builder.Create(layout, {}, &callback, manager.get(), nullptr);
        ASSERT_NE(root, nullptr) << Narrow(layout) << ": " << Narrow(builder.GetLastErrorMessage());
        ASSERT_TRUE(manager->AttachRoot(root));
        // Painting once lays the tree out; the checks that read GetPos rely on this.
        ASSERT_NE(manager->Paint(), nullptr);
    }

    CControlUI* Find(const wchar_t* name) { return manager->FindControlByName(name); }

    // Visits every visible control of the attached tree.
    void ForEachVisible(const std::function<void(CControlUI*)>& visit)
    {
        // The finder returns null for every control, so the search never stops early and each
        // visible control is passed to visit.
        manager->GetRoot()->FindControl(
            [&](CControlUI* control, void*) -> CControlUI* {
                visit(control);
                return nullptr;
            },
            nullptr, UIFIND_VISIBLE);
    }

    void ExpectInsideWindow(const std::string& where)
    {
        const UISize size = manager->GetClientSize();
        ForEachVisible([&](CControlUI* c) {
            const UIRect& r = c->GetPos();
            // right and bottom may equal the client size: a control ending at x 600 in a 600 wide
            // window is still inside.
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= size.cx && r.bottom <= size.cy)
                << where << ": " << Narrow(c->GetClass()) << " \"" << Narrow(c->GetName()) << "\" at " << r.left << ","
                << r.top << "," << r.right << "," << r.bottom;
        });
    }

    // Every single-line caption fits between its text paddings, every
    // multi-line one in its height, measured with the fonts installed here.
    void ExpectTextFits(const std::string& where)
    {
        ForEachVisible([&](CControlUI* c) {
            // Controls that do not answer the Label interface, and labels without text, have
            // nothing to measure.
            auto* label = static_cast<CLabelUI*>(c->FindInterface(L"Label"));
            if (!label || label->GetText().empty()) return;
            const CFont* font = manager->GetFont(label->GetFont());
            ASSERT_NE(font, nullptr);
            const UIRect& pad = label->GetTextPadding();
            // The room left inside the paddings; a 120 wide label padded 10 and 10 leaves 100.
            const int width = c->GetWidth() - pad.left - pad.right;
            const int height = c->GetHeight() - pad.top - pad.bottom;
            const bool single = label->GetTextStyle() & kDtSingleLine;
            const UISize text =
                CRenderCanvas::MeasureText(label->GetText(), single ? -1 : width, *font, label->GetTextStyle());
            const UIRect& r = c->GetPos();
            const std::string what = where + ": " + Narrow(c->GetClass()) + " \"" + Narrow(c->GetName()) + "\" at " +
                                     std::to_string(r.left) + "," + std::to_string(r.top) + " clips its text";
            EXPECT_LE(text.cx, width) << what;
            EXPECT_LE(text.cy, height) << what;
        });
    }

    void ExpectCentred(const std::vector<std::wstring>& names, const std::string& where)
    {
        const int width = manager->GetClientSize().cx;
        // Starting left at the width and right at 0 lets the first control set both ends of the
        // group's span.
        int left = width, right = 0;
        for (const std::wstring& name : names) {
            CControlUI* c = manager->FindControlByName(name);
            ASSERT_NE(c, nullptr) << Narrow(name);
            left = std::min(left, c->GetPos().left);
            right = std::max(right, c->GetPos().right);
        }
        // Centred means the span's midpoint is the window's: for width 600, a span 250..350 gives
        // 250 + 350 - 600 = 0; one pixel of slack allows an odd leftover.
        EXPECT_LE(std::abs(left + right - width), 1) << where << ": " << left << ".." << right;
    }

    std::unique_ptr<CUIManager> manager;
    RecordingCallback callback;
};

struct Expected {
    const wchar_t* name;
    const wchar_t* interfaceName;
};

TEST_F(SkinLayouts, MainWindowHasEveryControlTheWindowLooksUp)
{
    Build(L"MainWnd.xml");  // the archive holds "mainWnd.xml"
    const Expected controls[] = {
        {L"winCtn", L"VerticalLayout"},
        {L"titleTabLt", L"TabLayout"},
        {L"backBtn", L"Button"},
        {L"titleGrpCtn", L"HorizontalLayout"},
        {L"minbtn", L"Button"},
        {L"closebtn", L"Button"},
        {L"mainTabLt", L"TabLayout"},
        {L"defaultInstallBtn", L"Button"},
        {L"tipLbl", L"Label"},
        {L"treatyCb", L"CheckBox"},
        {L"treatyBtn", L"CheckBox"},
        {L"customeBtn", L"Button"},
        {L"installDirEdit", L"Edit"},
        {L"chDirBtn", L"Button"},
        {L"createDSCb", L"CheckBox"},
        {L"createQSCb", L"CheckBox"},
        {L"customeInstallBtn", L"Button"},
        {L"progressAnLb", L"Label"},
        {L"progressLb", L"Label"},
        {L"installPrg", L"Progress"},
        {L"openProduceBtn", L"Button"},
        {L"bTitleLbl3", L"Label"},
    };
    // ASSERT stops at the first missing name, so the casts further down can rely on mainTabLt,
    // titleTabLt and the check boxes existing.
    for (const Expected& e : controls) {
        CControlUI* c = Find(e.name);
        ASSERT_NE(c, nullptr) << Narrow(e.name);
        EXPECT_NE(c->FindInterface(e.interfaceName), nullptr) << Narrow(e.name) << " is " << Narrow(c->GetClass());
    }
    // Looked up by the window but not part of this skin: the steps using them do nothing.
    for (const wchar_t* absent : {L"finishedLbl", L"softNameLbl", L"installLogo", L"bTitleLbl1", L"bTitleLbl2"}) {
        EXPECT_EQ(Find(absent), nullptr) << Narrow(absent);
    }
    // SequenceLabel must be the only element name the builder passed to the callback.
    EXPECT_EQ(callback.asked, std::set<std::wstring>{L"SequenceLabel"}) << "only the animation is a custom control";

    auto* tabs = static_cast<CTabLayoutUI*>(Find(L"mainTabLt")->FindInterface(L"TabLayout"));
    EXPECT_EQ(tabs->GetCount(), 4);
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_EQ(static_cast<CTabLayoutUI*>(Find(L"titleTabLt")->FindInterface(L"TabLayout"))->GetCount(), 3);
    // Check boxes answer the Option interface, which holds the selected state.
    for (const wchar_t* name : {L"createDSCb", L"createQSCb"}) {
        EXPECT_TRUE(static_cast<COptionUI*>(Find(name)->FindInterface(L"Option"))->IsSelected()) << Narrow(name);
    }
    for (const wchar_t* name : {L"tipLbl", L"treatyCb", L"treatyBtn"}) {
        EXPECT_FALSE(Find(name)->IsVisible()) << Narrow(name);
    }

    // Window settings read from the layout's Window element.
    EXPECT_EQ(manager->GetInitSize(), (UISize{600, 400}));
    EXPECT_EQ(manager->GetCaptionRect(), (UIRect{0, 0, 0, 35}));
    EXPECT_EQ(manager->GetRoundCorner(), (UISize{2, 2}));
    const std::pair<const wchar_t*, const wchar_t*> shadow[] = {
        {L"showshadow", L"true"},   {L"shadowsize", L"6"},       {L"shadowsharpness", L"10"},
        {L"shadowdarkness", L"20"}, {L"shadowposition", L"1,1"}, {L"shadowcolor", L"#26003B76"},
    };
    // Custom window attributes are kept as their raw text, so values compare as strings.
    for (const auto& [name, value] : shadow) {
        const std::wstring* v = manager->GetCustomWindowAttribute(name);
        ASSERT_NE(v, nullptr) << Narrow(name);
        EXPECT_EQ(*v, value) << Narrow(name);
    }
}

TEST_F(SkinLayouts, EveryMainPageFitsAndIsCentred)
{
    Build(L"MainWnd.xml");
    auto* tabs = static_cast<CTabLayoutUI*>(Find(L"mainTabLt")->FindInterface(L"TabLayout"));
    auto* title = static_cast<CTabLayoutUI*>(Find(L"titleTabLt")->FindInterface(L"TabLayout"));
    // Page, the title item the window shows with it, and what must sit centred.
    const struct {
        int page;
        int titleItem;
        std::vector<std::wstring> centred;
    } pages[] = {
        {0, 1, {L"defaultInstallBtn"}},
        {1, 1, {L"customeInstallBtn"}},
        {2, 1, {L"progressAnLb", L"progressLb", L"installPrg"}},
        {3, 2, {L"openProduceBtn"}},
    };
    // Each page is shown with its title item and painted again, so positions and text sizes are
    // those of that page.
    for (const auto& p : pages) {
        const std::string where = "page " + std::to_string(p.page);
        ASSERT_TRUE(tabs->SelectPage(p.page, false));
        ASSERT_TRUE(title->SelectPage(p.titleItem, false));
        ASSERT_NE(manager->Paint(), nullptr);
        ExpectInsideWindow(where);
        ExpectTextFits(where);
        // Each name is checked on its own, unlike the prompt buttons, which are centred as one
        // group.
        for (const std::wstring& name : p.centred) ExpectCentred({name}, where);
    }
    // The custom page's form: the folder row is centred and ends with the
    // browse button, the options start under the folder field.
    ASSERT_TRUE(tabs->SelectPage(1, false));
    ASSERT_NE(manager->Paint(), nullptr);
    const UIRect edit = Find(L"installDirEdit")->GetPos();
    const UIRect browse = Find(L"chDirBtn")->GetPos();
    const UIRect row = Find(L"installDirEdit")->GetParent()->GetPos();
    // 600 is the main window's width, the init size checked in the test above.
    EXPECT_LE(std::abs(row.left + row.right - 600), 1) << row.left << ".." << row.right;
    EXPECT_EQ(browse.right, row.right);
    EXPECT_GT(browse.left, edit.right);
    EXPECT_EQ(browse.top, edit.top);
    // The options' left edge lines up with the folder field's.
    EXPECT_EQ(edit.left, Find(L"createDSCb")->GetPos().left);
}

TEST_F(SkinLayouts, PromptsHaveWhatTheirCallersLookUp)
{
    // Layout as the caller asks for it, the names it has and the names it must not have.
    const struct {
        const wchar_t* layout;
        std::vector<std::wstring> present;
        std::vector<std::wstring> absent;
        UISize round;
    } prompts[] = {
        {L"MessageBox1Wnd.xml", {L"textLbl", L"captionLbl"}, {L"okBtn", L"cancelBtn"}, {2, 2}},
        {L"MessageBox2Wnd.xml", {L"textLbl", L"captionLbl"}, {L"okBtn", L"cancelBtn"}, {2, 2}},
        {L"ExitTipWnd.xml", {L"okBtn", L"cancelBtn"}, {L"textLbl", L"captionLbl"}, {4, 4}},
        {L"InstalledPathTipWnd.xml", {L"okBtn", L"cancelBtn"}, {L"textLbl", L"captionLbl"}, {4, 4}},
        {L"NetworkTipWnd.xml", {L"okBtn", L"cancelBtn"}, {L"textLbl", L"captionLbl"}, {2, 2}},
    };
    // Build makes a new manager each time, so each prompt is checked apart from the previous one.
    for (const auto& p : prompts) {
        const std::string where = Narrow(p.layout);
        Build(p.layout);
        // gtest builds the message only on failure, so begin() is read only when the set is not
        // empty.
        EXPECT_TRUE(callback.asked.empty()) << where << ": unknown element " << Narrow(*callback.asked.begin());
        EXPECT_EQ(manager->GetInitSize(), (UISize{360, 180})) << where;
        EXPECT_EQ(manager->GetCaptionRect(), (UIRect{0, 0, 0, 30})) << where;
        EXPECT_EQ(manager->GetRoundCorner(), p.round) << where;
        const std::wstring* shadow = manager->GetCustomWindowAttribute(L"showshadow");
        EXPECT_TRUE(shadow && *shadow == L"true") << where;
        ASSERT_NE(Find(L"closebtn"), nullptr) << where;
        EXPECT_NE(Find(L"closebtn")->FindInterface(L"Button"), nullptr) << where;
        for (const std::wstring& name : p.present) {
            CControlUI* c = manager->FindControlByName(name);
            ASSERT_NE(c, nullptr) << where << ": " << Narrow(name);
            // Names ending in Btn must be buttons, the rest labels.
            EXPECT_NE(c->FindInterface(name.ends_with(L"Btn") ? L"Button" : L"Label"), nullptr)
                << where << ": " << Narrow(name);
        }
        for (const std::wstring& name : p.absent) {
            EXPECT_EQ(manager->FindControlByName(name), nullptr) << where << ": " << Narrow(name);
        }
        ExpectInsideWindow(where);
        ExpectTextFits(where);
        // Only prompts that have buttons: okBtn and cancelBtn are centred together and share a top
        // edge.
        if (Find(L"okBtn")) {
            ExpectCentred({L"okBtn", L"cancelBtn"}, where);
            EXPECT_EQ(Find(L"okBtn")->GetPos().top, Find(L"cancelBtn")->GetPos().top) << where;
        }
    }
}

TEST_F(SkinLayouts, CallerTextsFitTheMessageBoxes)
{
    // The longest texts the main window passes, including its one two-line text.
    const wchar_t* texts[] = {
        L"安装程序检测到Zorvix视频转换器\r\n正在运行，请退出程序后再安装",
        L"当前磁盘剩余空间低于1GB，请修改安装路径",
        L"当前网络环境较差，请在网络通畅时进行安装",
    };
    // Both message boxes must take each text; the first one holds a \r\n line break.
    for (const wchar_t* layout : {L"MessageBox1Wnd.xml", L"MessageBox2Wnd.xml"}) {
        Build(layout);
        for (const wchar_t* text : texts) {
            Find(L"textLbl")->SetText(text);
            Find(L"captionLbl")->SetText(L"温馨提示");
            // Setting the texts and repainting lays the labels out again before they are measured.
            ASSERT_NE(manager->Paint(), nullptr);
            ExpectTextFits(Narrow(layout));
        }
    }
}

TEST_F(SkinLayouts, EveryImageInTheArchiveDecodes)
{
    // Building first gives a manager that reads images from the registered archive; the archive is
    // opened again here only to list its entries.
    Build(L"MainWnd.xml");
    std::unique_ptr<SkinArchive> archive = SkinArchive::OpenFromMemory(platform::FindResource(L"ZIPRES", 147));
    ASSERT_NE(archive, nullptr);
    EXPECT_FALSE(archive->Truncated());
    int images = 0;
    for (const SkinArchive::Entry& e : archive->Entries()) {
        if (!e.name.ends_with(L".png")) continue;
        ++images;
        const TImageInfo* info = manager->GetImageEx(e.name, {}, 0);
        ASSERT_NE(info, nullptr) << Narrow(e.name);
    }
    // More than 50 PNG entries shows the listing found the images rather than nothing.
    EXPECT_GT(images, 50);
}

TEST_F(SkinLayouts, PaintedPagesShowTheirImagesWhereExpected)
{
    Build(L"MainWnd.xml");
    const CBitmap* bitmap = manager->Paint();
    ASSERT_NE(bitmap, nullptr);
    // Inside the install button's pill, left of its caption: the accent colour.
    const UIRect button = Find(L"defaultInstallBtn")->GetPos();
    // Sixteen pixels in from the button's left edge at its vertical middle; masking with 0xFFFFFF
    // drops the alpha byte before the colour is compared.
    const uint32_t accent = bitmap->Pixel(button.left + 16, (button.top + button.bottom) / 2);
    EXPECT_EQ(accent & 0xFFFFFF, 0x1675FEu) << std::hex << accent;

    Build(L"ExitTipWnd.xml");
    bitmap = manager->Paint();
    ASSERT_NE(bitmap, nullptr);
    // y 15 lies inside the prompts' 30 pixel caption, y 100 in the body below it.
    EXPECT_EQ(bitmap->Pixel(100, 15) & 0xFFFFFF, 0xF5FAFEu) << "prompt title bar";
    EXPECT_EQ(bitmap->Pixel(100, 100) & 0xFFFFFF, 0xFFFFFFu) << "prompt body";
}

}  // namespace
