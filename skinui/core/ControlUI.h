#pragma once
// The base of every visible element: position and size rules, state flags,
// attributes, background colours, border, background image, painting order
// and the tree search. A control is owned by its parent container (the root
// by the manager or the caller); it reaches its window only through
// IUIManager. Used on the UI thread only.
#include "skinui/core/IUIManager.h"
#include "skinui/core/ImageDescription.h"
#include "skinui/core/UIEvent.h"
#include "skinui/render/Canvas.h"
#include "skinui/render/Geometry.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace SkinUI {

class CControlUI;

// FindInTree flags.
enum : unsigned {
    UIFIND_ALL = 0x0,
    UIFIND_VISIBLE = 0x1,
    UIFIND_ENABLED = 0x2,
    UIFIND_HITTEST = 0x4,
    UIFIND_UPDATETEST = 0x8,
    UIFIND_TOP_FIRST = 0x10,
    UIFIND_ME_FIRST = 0x80000000,
};
// Non-null result ends the search (and is its result).
using FindControlProc = std::function<CControlUI*(CControlUI* control, void* data)>;

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // Hooks: an event or paint hook returning false stops the default handling.
    std::vector<std::function<void(CControlUI*)>> OnInitHooks;
    std::vector<std::function<void(CControlUI*)>> OnSizeHooks;
    std::vector<std::function<bool(TEventUI&)>> OnEventHooks;
    std::vector<std::function<void(UINotification&)>> OnNotifyHooks;
    std::vector<std::function<bool(CControlUI*, CRenderCanvas&)>> OnPaintHooks;
    std::vector<std::function<void(CControlUI*, CRenderCanvas&)>> OnPostPaintHooks;

    virtual const std::wstring& GetName() const { return m_name; }
    virtual void SetName(std::wstring_view name);
    virtual std::wstring_view GetClass() const { return L"Control"; }
    virtual void* FindInterface(std::wstring_view name);
    virtual unsigned GetFlags() const { return 0; }
    virtual bool Activate();

    IUIManager* GetManager() const { return m_manager; }
    virtual void SetManager(IUIManager* manager, CControlUI* parent, bool init = true);
    CControlUI* GetParent() const { return m_parent; }
    CControlUI* GetCover() const { return m_cover; }
    // Takes ownership of the cover control.
    void SetCover(CControlUI* cover);

    virtual const std::wstring& GetText() const { return m_text; }
    virtual void SetText(std::wstring_view text);

    const UIRect& GetPos() const { return m_rcItem; }
    UIRect GetPosInParent() const;
    virtual void SetPos(UIRect rc, bool invalidate = true);
    virtual void Move(int dx, int dy, bool invalidate = true);
    int GetWidth() const { return m_rcItem.Width(); }
    int GetHeight() const { return m_rcItem.Height(); }
    int GetX() const { return m_rcItem.left; }
    int GetY() const { return m_rcItem.top; }

    const UIRect& GetPadding() const { return m_rcPadding; }
    void SetPadding(const UIRect& padding);
    UIPoint GetFixedPos() const { return m_fixedPos; }
    void SetFixedPos(UIPoint pos);
    void GetFloatRatios(double out[4]) const;
    void SetFloatRatios(const double ratios[4]);
    int GetFixedWidth() const { return m_cxyFixed.cx; }
    void SetFixedWidth(int cx);
    int GetFixedHeight() const { return m_cxyFixed.cy; }
    void SetFixedHeight(int cy);
    int GetMinWidth() const { return m_cxyMin.cx; }
    void SetMinWidth(int cx);
    int GetMaxWidth() const { return std::max(m_cxyMax.cx, m_cxyMin.cx); }
    void SetMaxWidth(int cx);
    int GetMinHeight() const { return m_cxyMin.cy; }
    void SetMinHeight(int cy);
    int GetMaxHeight() const { return std::max(m_cxyMax.cy, m_cxyMin.cy); }
    void SetMaxHeight(int cy);

    const std::wstring& GetToolTip() const { return m_tooltip; }
    void SetToolTip(std::wstring_view text);  // "<n>" becomes CR LF
    int GetToolTipWidth() const { return m_tooltipWidth; }
    void SetToolTipWidth(int width) { m_tooltipWidth = width; }
    wchar_t GetShortcut() const { return m_shortcut; }
    void SetShortcut(wchar_t c) { m_shortcut = c; }
    bool IsContextMenuUsed() const { return m_menuUsed; }
    void SetContextMenuUsed(bool used) { m_menuUsed = used; }
    const std::wstring& GetUserData() const { return m_userData; }
    void SetUserData(std::wstring_view data) { m_userData = data; }
    intptr_t GetTag() const { return m_tag; }
    void SetTag(intptr_t tag) { m_tag = tag; }
    const std::wstring& GetVirtualWnd() const { return m_virtualWnd; }

    virtual bool IsVisible() const { return m_visible && m_internVisible; }
    virtual void SetVisible(bool visible = true);
    // Visibility imposed by a hidden ancestor.
    virtual void SetInternVisible(bool visible = true);
    virtual bool IsEnabled() const { return m_enabled; }
    virtual void SetEnabled(bool enabled = true);
    bool IsMouseEnabled() const { return m_mouseEnabled; }
    void SetMouseEnabled(bool enabled = true) { m_mouseEnabled = enabled; }
    bool IsKeyboardEnabled() const { return m_keyboardEnabled; }
    void SetKeyboardEnabled(bool enabled = true) { m_keyboardEnabled = enabled; }
    bool IsFocused() const { return m_focused; }
    virtual void SetFocus();
    bool IsFloat() const { return m_float; }
    void SetFloat(bool isFloat = true);

    virtual CControlUI* FindControl(const FindControlProc& proc, void* data, unsigned flags);

    void Invalidate();
    bool IsUpdateNeeded() const { return m_updateNeeded; }
    void NeedUpdate();
    void NeedParentUpdate();

    void Init();  // Initialize: OnInit, then the init hooks
    virtual void DoInit() {}

    void Event(TEventUI& event);  // ProcessEvent: hooks, then DoEvent
    virtual void DoEvent(TEventUI& event);

    virtual void SetAttribute(std::wstring_view name, std::wstring_view value);
    // name="value" pairs separated by one space; stops at the first misfit.
    void ApplyAttributeList(std::wstring_view list);
    // Attributes no class knows, in the order first seen.
    const std::wstring* GetCustomAttribute(std::wstring_view name) const;

    virtual UISize EstimateSize(UISize available);  // MeasureSize

    // False when `stop` was reached (painting then ends everywhere).
    virtual bool DoPaint(CRenderCanvas& canvas, const UIRect& paint, CControlUI* stop);
    virtual void PaintBkColor(CRenderCanvas& canvas);
    virtual void PaintBkImage(CRenderCanvas& canvas);
    virtual void PaintStatusImage(CRenderCanvas& canvas);
    virtual void PaintText(CRenderCanvas& canvas);
    virtual void PaintBorder(CRenderCanvas& canvas);
    virtual void DoPostPaint(CRenderCanvas& canvas);

    // Colours and border.
    UIColor GetBkColor() const { return m_bkColor; }
    void SetBkColor(UIColor color);
    void SetBkColor2(UIColor color);
    void SetBkColor3(UIColor color);
    void SetBorderColor(UIColor color);
    void SetFocusBorderColor(UIColor color);
    void SetBorderSize(const UIRect& sizes);
    void SetBorderRound(UISize round);
    UISize GetBorderRound() const { return m_borderRound; }
    const std::wstring& GetBkImage() const { return m_bkImage.drawString; }
    void SetBkImage(std::wstring_view description);

    // Draws an image description into this control (the control's rectangle
    // or the description's "dest"). False when the image is missing.
    bool DrawImage(CRenderCanvas& canvas, TDrawInfo& info);

protected:
    // A set (non-zero) colour as painted: with "colorhsl", recoloured by the
    // process-wide HSL setting.
    UIColor PaintColor(UIColor color) const;
    // The text after MultiLanguage substitution.
    std::wstring DisplayText(const std::wstring& text) const;

    IUIManager* m_manager = nullptr;
    CControlUI* m_parent = nullptr;
    CControlUI* m_cover = nullptr;  // owned
    std::wstring m_virtualWnd;
    std::wstring m_name;
    bool m_updateNeeded = true;
    bool m_visible = true;
    bool m_internVisible = true;
    bool m_enabled = true;
    bool m_mouseEnabled = true;
    bool m_keyboardEnabled = true;
    bool m_focused = false;
    bool m_float = false;
    bool m_menuUsed = false;
    bool m_setPosGuard = false;
    UIRect m_rcItem;
    UIRect m_rcPadding;
    UIRect m_rcPaint;
    UIPoint m_fixedPos;
    UISize m_cxyFixed;
    UISize m_cxyMin;
    UISize m_cxyMax{9999, 9999};
    double m_floatRatios[4] = {0, 0, 0, 0};
    std::wstring m_text;
    std::wstring m_tooltip;
    int m_tooltipWidth = 300;
    wchar_t m_shortcut = 0;
    std::wstring m_userData;
    intptr_t m_tag = 0;
    UIColor m_bkColor = 0;
    UIColor m_bkColor2 = 0;
    UIColor m_bkColor3 = 0;
    UIColor m_borderColor = 0;
    UIColor m_focusBorderColor = 0;
    bool m_colorHsl = false;
    TDrawInfo m_bkImage;
    UIRect m_borderSize;
    int m_borderStyle = kPenSolid;
    UISize m_borderRound;
    std::vector<std::pair<std::wstring, std::wstring>> m_customAttributes;
};

}  // namespace SkinUI
