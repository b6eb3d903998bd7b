// Attribute values of every kind, through the value parsers and through the
// attribute setters of each control class, then a layout and a paint.
#include "FuzzOptions.h"
#include "FuzzText.h"
#include "skinui/builder/SkinBuilder.h"
#include "skinui/core/AttributeValues.h"
#include "skinui/core/ContainerUI.h"
#include "skinui/core/VerticalLayoutUI.h"
#include "skinui/manager/UIManager.h"

#include <memory>

using namespace SkinUI;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text = FuzzWideText(data, size);
    double ratios[4];
    volatile int sink = ParseInt(text) + ParseRect(text).left + ParseSize(text).cy +
                        static_cast<int>(ParseColor(text)) + ParseFlag(text) + ParseFloatRatios(text, ratios);
    (void)sink;

    static const wchar_t* const kClasses[] = {L"VerticalLayout", L"HorizontalLayout", L"TabLayout", L"Label", L"Button",
                                              L"Option",         L"CheckBox",         L"Progress",  L"Edit"};
    static const wchar_t* const kNames[] = {
        L"pos",        L"padding", L"bkcolor",   L"bordersize",  L"borderround", L"float",
        L"width",      L"height",  L"minheight", L"maxwidth",    L"inset",       L"childpadding",
        L"selectedid", L"align",   L"font",      L"textpadding", L"value",       L"min",
        L"max",        L"group",   L"selected",  L"normalimage", L"bkimage",     L"text"};
    CUIManager manager;
    manager.Init(nullptr);
    manager.SetClientSize({64, 48});
    auto* root = new CVerticalLayoutUI();
    for (const wchar_t* name : kClasses) {
        CControlUI* control = CSkinBuilder::CreateBuiltinControl(name);
        root->Add(control);
        if (auto* container = static_cast<IContainerUI*>(control->FindInterface(L"IContainer")))
            container->Add(new CControlUI());
    }
    (void)manager.AttachRoot(root);
    for (int i = 0; i < root->GetCount(); ++i) {
        for (const wchar_t* name : kNames) root->GetItemAt(i)->SetAttribute(name, text);
        root->GetItemAt(i)->ApplyAttributeList(text);
    }
    (void)manager.Paint();
    return 0;
}
