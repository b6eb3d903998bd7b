/*
 * Builds a control tree from skin markup. Create loads the layout as inline XML, a numeric
 * resource or a file. It registers the root's resource elements with the manager and copies a
 * Window root's attributes to the window, then Parse creates the controls. Parse works depth
 * first: a control's children are built into it before it joins its parent and gets defaults and
 * attributes. An Include element runs a nested builder that passes down the resource type,
 * callback and depth. A failed flag travels up through the recursion so that each level deletes
 * the control it is building and stops.
 */
#include "skinui/builder/SkinBuilder.h"

#include "platform/Resources.h"
#include "platform/Text.h"
#include "skinui/controls/ButtonUI.h"
#include "skinui/controls/CheckBoxUI.h"
#include "skinui/controls/EditUI.h"
#include "skinui/controls/LabelUI.h"
#include "skinui/controls/OptionUI.h"
#include "skinui/controls/ProgressUI.h"
#include "skinui/controls/TextUI.h"
#include "skinui/core/AttributeValues.h"
#include "skinui/core/ContainerUI.h"
#include "skinui/core/HorizontalLayoutUI.h"
#include "skinui/core/MultiLanguage.h"
#include "skinui/core/TabLayoutUI.h"
#include "skinui/core/VerticalLayoutUI.h"
#include "skinui/manager/UIManager.h"

namespace SkinUI {
namespace {

bool Is(std::wstring_view a, std::wstring_view b) { return platform::EqualsNoCase(a, b); }

bool IsNumericId(std::wstring_view text)
{
    // One to five digits with a value below 65536: "65535" and "007" qualify, while "70000" and
    // "12a" do not.
    if (text.empty() || text.size() > 5) return false;
    for (wchar_t c : text)
        if (c < L'0' || c > L'9') return false;
    return ParseInt(text) < 65536;
}

}  // namespace

// Attribute names must match exactly, while the true/false values ignore case ("TRUE" counts). A
// repeated attribute overwrites the earlier one.
CSkinBuilder::FontElement CSkinBuilder::ReadFontElement(CSkinMarkupNode node)
{
    FontElement font;
    for (int i = 0; i < node.GetAttributeCount(); ++i) {
        const std::wstring_view key = node.GetAttributeName(i), value = node.GetAttributeValue(i);
        if (key == L"id") font.id = ParseInt(value);
        else if (key == L"name") {
            font.style.face = value;
            font.hasFace = true;
        } else if (key == L"size") font.style.size = ParseInt(value);
        else if (key == L"bold") font.style.bold = Is(value, L"true");
        else if (key == L"underline") font.style.underline = Is(value, L"true");
        else if (key == L"italic") font.style.italic = Is(value, L"true");
        else if (key == L"default") font.isDefault = Is(value, L"true");
        else if (key == L"shared") font.shared = Is(value, L"true");
    }
    return font;
}

CControlUI* CSkinBuilder::CreateBuiltinControl(std::wstring_view name)
{
    // Names are tried in order, and VBox and HBox are aliases. The caller owns the new control.
    if (Is(name, L"Control")) return new CControlUI();
    if (Is(name, L"Container")) return new CContainerUI();
    if (Is(name, L"VerticalLayout") || Is(name, L"VBox")) return new CVerticalLayoutUI();
    if (Is(name, L"HorizontalLayout") || Is(name, L"HBox")) return new CHorizontalLayoutUI();
    if (Is(name, L"TabLayout")) return new CTabLayoutUI();
    if (Is(name, L"Label")) return new CLabelUI();
    if (Is(name, L"Text")) return new CTextUI();
    if (Is(name, L"Button")) return new CButtonUI();
    if (Is(name, L"Option")) return new COptionUI();
    if (Is(name, L"CheckBox")) return new CCheckBoxUI();
    if (Is(name, L"Progress")) return new CProgressUI();
    if (Is(name, L"Edit")) return new CEditUI();
    return nullptr;
}

bool CSkinBuilder::Load(std::wstring_view layout)
{
    // Text starting with '<' is XML. A number is a resource id only when a resource type was
    // given, so "101" without one is loaded as a file named "101".
    if (!layout.empty() && layout.front() == L'<') return m_markup.Load(layout);
    if (!m_resourceType.empty() && IsNumericId(layout)) {
        const auto bytes = platform::FindResource(m_resourceType, static_cast<uint32_t>(ParseInt(layout)));
        // An empty or missing resource fails the load.
        if (bytes.empty()) return false;
        return m_markup.LoadFromMem(bytes, CSkinMarkup::kUtf8);
    }
    return m_markup.LoadFromFile(layout, CSkinMarkup::kUtf8);
}

CControlUI* CSkinBuilder::Create(std::wstring_view layout, std::wstring_view resourceType,
                                 IDialogBuilderCallback* callback, CUIManager* manager, CControlUI* parent)
{
    // These members are overwritten on each call, so one builder serves one build at a time.
    m_resourceType = resourceType;
    m_callback = callback;
    if (!Load(layout)) return nullptr;
    CSkinMarkupNode root = m_markup.GetRoot();
    if (!root.IsValid()) return nullptr;
    if (manager) {
        RegisterResources(root, manager);
        // Window attributes are applied only when the root element is named Window and the manager
        // is bound.
        if (Is(root.GetName(), L"Window") && manager->IsBound()) {
            for (int i = 0; i < root.GetAttributeCount(); ++i)
                manager->SetWindowAttribute(root.GetAttributeName(i), root.GetAttributeValue(i));
        }
    }
    bool failed = false;
    CControlUI* result = Parse(root, parent, manager, &failed);
    if (failed) {
        // With a parent, the controls built so far have already been added to it, so only a
        // parentless result is deleted here.
        if (!parent) delete result;
        return nullptr;
    }
    return result;
}

void CSkinBuilder::RegisterResources(CSkinMarkupNode root, CUIManager* manager)
{
    // Only direct children of the root are registered. Parse skips resource elements at every
    // depth, so deeper ones have no effect.
    for (CSkinMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
        const wchar_t* name = node.GetName();
        if (Is(name, L"Image")) {
            std::wstring imageName, type;
            UIColor mask = 0;
            bool shared = false;
            for (int i = 0; i < node.GetAttributeCount(); ++i) {
                const std::wstring_view key = node.GetAttributeName(i), value = node.GetAttributeValue(i);
                if (key == L"name") imageName = value;
                else if (key == L"restype") type = value;
                else if (key == L"mask") mask = ParseColor(value);
                else if (key == L"shared") shared = value == L"true";
            }
            // An image without a name is ignored, and AddImage's result is dropped.
            if (!imageName.empty()) (void)manager->AddImage(imageName, type, mask, shared);
        } else if (Is(name, L"Font")) {
            const FontElement font = ReadFontElement(node);
            if (font.Registered()) {
                (void)manager->AddFont(font.id, font.style, font.shared);
                if (font.isDefault) manager->SetDefaultFont(font.style, font.shared);
            }
        } else if (Is(name, L"Default")) {
            std::wstring controlName, value;
            bool shared = false;
            for (int i = 0; i < node.GetAttributeCount(); ++i) {
                const std::wstring_view key = node.GetAttributeName(i), v = node.GetAttributeValue(i);
                if (key == L"name") controlName = v;
                else if (key == L"value") value = v;
                else if (key == L"shared") shared = v == L"true";
            }
            if (!controlName.empty()) manager->AddDefaultAttributeList(controlName, value, shared);
        } else if (Is(name, L"MultiLanguage")) {
            int id = -1;
            std::wstring value;
            bool hasValue = false;
            for (int i = 0; i < node.GetAttributeCount(); ++i) {
                const std::wstring_view key = node.GetAttributeName(i);
                if (key == L"id") id = ParseInt(node.GetAttributeValue(i));
                else if (key == L"value") {
                    value = node.GetAttributeValue(i);
                    hasValue = true;
                }
            }
            // A MultiLanguage entry needs an id of 0 or more and a value attribute, although the
            // value may be empty.
            if (id >= 0 && hasValue) SetMultiLanguageText(id, value);
        }
    }
}

// Returns the first control created at this level. failed is set only for errors that abort the
// whole build.
CControlUI* CSkinBuilder::Parse(CSkinMarkupNode parentNode, CControlUI* parent, CUIManager* manager, bool* failed)
{
    CControlUI* first = nullptr;
    for (CSkinMarkupNode node = parentNode.GetChild(); node.IsValid(); node = node.GetSibling()) {
        const wchar_t* elementName = node.GetName();
        if (Is(elementName, L"Image") || Is(elementName, L"Font") || Is(elementName, L"Default") ||
            Is(elementName, L"MultiLanguage"))
            continue;

        if (Is(elementName, L"Include")) {
            if (!node.HasAttribute(L"source")) continue;
            int count = 1;
            // count comes from ParseInt, so 0 or a negative count skips the include.
            if (node.HasAttribute(L"count")) count = ParseInt(node.GetAttributeValue(L"count"));
            // The top-level builder has depth 0 and each nested one adds 1, so a builder at depth
            // 16 ignores its own includes.
            if (m_includeDepth >= kMaxIncludeDepth) continue;
            const std::wstring source = node.GetAttributeValue(L"source");
            for (int i = 0; i < count; ++i) {
                CSkinBuilder nested;
                nested.m_includeDepth = m_includeDepth + 1;
                nested.m_resourceType = m_resourceType;
                nested.m_callback = m_callback;
                // A source that fails to load or has no root ends the remaining repetitions, but
                // the build goes on.
                if (!nested.Load(source)) break;
                CSkinMarkupNode nestedRoot = nested.m_markup.GetRoot();
                if (!nestedRoot.IsValid()) break;
                bool nestedFailed = false;
                CControlUI* built = nested.Parse(nestedRoot, parent, manager, &nestedFailed);
                if (nestedFailed) {
                    *failed = true;
                    return first;
                }
                if (!first) first = built;
            }
            continue;
        }

        // Lookup order is framework controls first, then plugins in registration order, then the
        // callback.
        CControlUI* control = CreateBuiltinControl(elementName);
        if (!control) {
            for (const auto& plugin : CUIManager::GetPlugins())
                if ((control = plugin(elementName))) break;
        }
        if (!control && m_callback) control = m_callback->CreateCustomControl(elementName);
        if (!control) continue;  // unknown: the element and its subtree are skipped

        if (node.HasChildren()) {
            // On failure the control is deleted with whatever was added to it, and the failure is
            // passed up.
            Parse(node, control, manager, failed);
            if (*failed) {
                delete control;
                return first;
            }
        }

        if (!parent && first) {
            // Only the first top-level control is handed back; a second one
            // would have no owner.
            delete control;
            continue;
        }
        if (parent && std::wstring_view(node.GetAttributeValue(L"cover")) == L"true") {
            // Laid over the parent instead of joining its children.
            parent->SetCover(control);
        } else if (parent) {
            // A parent without the IContainer interface cannot take children, which makes the
            // whole build fail.
            auto* container = static_cast<IContainerUI*>(parent->FindInterface(L"IContainer"));
            if (!container) {
                delete control;
                *failed = true;
                return first;
            }
            // A control the container refuses is dropped alone, and the build continues.
            if (!container->Add(control)) {
                delete control;
                continue;
            }
        }

        if (manager) {
            // Attached only while attributes apply, so that fonts, images and
            // defaults resolve; the root's attachment to the window is final.
            control->SetManager(manager, parent, false);
            // Defaults for the element name are applied before the element's own attributes, so
            // the element's own values are set last.
            if (const std::wstring* defaults = manager->GetDefaultAttributeList(elementName))
                control->ApplyAttributeList(*defaults);
            for (int i = 0; i < node.GetAttributeCount(); ++i)
                control->SetAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));
            // A parent already in a window's tree keeps its children attached.
            control->SetManager(parent ? parent->GetManager() : nullptr, parent, false);
        }
        // Reached for controls added to a parent and for the first parentless control, which
        // becomes the result.
        if (!first) first = control;
    }
    return first;
}

}  // namespace SkinUI
