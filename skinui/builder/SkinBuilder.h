#pragma once
// Turns a skin layout into a control tree: registers the layout's fonts,
// images, default attribute lists and MultiLanguage texts with the manager,
// applies the "Window" element's attributes, and creates the controls of
// the other elements (children first, then defaults, then the element's own
// attributes in document order). One builder per build, on the UI thread.
#include "skinui/core/ControlUI.h"
#include "skinui/markup/SkinMarkup.h"
#include "skinui/render/Font.h"

#include <string>
#include <string_view>

namespace SkinUI {

class CUIManager;

// Creates the application's own controls for element names the framework
// does not know; null for names it does not know either.
class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    virtual CControlUI* CreateCustomControl(std::wstring_view name) = 0;
};

class CSkinBuilder {
public:
    // Includes nested deeper than this are refused (a layout including
    // itself would otherwise never end).
    static constexpr int kMaxIncludeDepth = 16;

    // `layout` is a numeric resource id (type `resourceType`), XML text when
    // it begins with "<", else a file name in the skin source. Returns the
    // first control created at the top level, or null (the markup's last
    // error then tells why, when it was a load failure). Without a parent
    // the caller owns the result; with one, the parent does.
    CControlUI* Create(std::wstring_view layout, std::wstring_view resourceType = {},
                       IDialogBuilderCallback* callback = nullptr, CUIManager* manager = nullptr,
                       CControlUI* parent = nullptr);

    const CSkinMarkup& GetMarkup() const { return m_markup; }
    std::wstring GetLastErrorMessage() const { return m_markup.GetLastErrorMessage(); }

    // The framework's control for an element name (case-insensitive), or null.
    static CControlUI* CreateBuiltinControl(std::wstring_view name);

    // A "Font" element as the builder registers it: only one with an id of
    // 0 or more and a face is registered.
    struct FontElement {
        int id = -1;
        FontStyle style;
        bool isDefault = false;
        bool shared = false;
        bool hasFace = false;
        bool Registered() const { return id >= 0 && hasFace; }
    };
    static FontElement ReadFontElement(CSkinMarkupNode node);

private:
    bool Load(std::wstring_view layout);
    void RegisterResources(CSkinMarkupNode root, CUIManager* manager);
    CControlUI* Parse(CSkinMarkupNode parentNode, CControlUI* parent, CUIManager* manager, bool* failed);

    CSkinMarkup m_markup;
    std::wstring m_resourceType;
    IDialogBuilderCallback* m_callback = nullptr;
    int m_includeDepth = 0;
};

}  // namespace SkinUI
