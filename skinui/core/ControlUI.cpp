/*
 * Implements the base control: its geometry (fixed position and size, or float ratios against the
 * parent), visibility, enabled and focus state, attribute parsing, and painting in a fixed layer
 * order. The control reaches its window only through the IUIManager pointer given by SetManager.
 * Repaints are clipped through every ancestor before reaching the manager, and layout requests go
 * to the parent and the manager. An owned cover control follows its owner's effective visibility
 * and is repositioned after every SetPos of the owner. Events that a control does not handle
 * bubble up to the parent's DoEvent.
 */
#include "skinui/core/ControlUI.h"

#include "skinui/core/AttributeValues.h"
#include "skinui/core/MultiLanguage.h"
#include "skinui/render/HslAdjust.h"

namespace SkinUI {

CControlUI::CControlUI() = default;

CControlUI::~CControlUI()
{
    // The cover is owned, so it is destroyed with its owner. The manager is then told to drop any
    // pointer it keeps to this control, such as focus or the name map.
    delete m_cover;
    if (m_manager) m_manager->ReapObjects(this);
}

void CControlUI::SetName(std::wstring_view name)
{
    if (name == m_name) return;
    std::wstring wanted(name);
    // With a manager, the name map decides: a refused rename keeps the old name. Without a manager
    // the name is simply stored.
    if (m_manager && !m_manager->RenameControl(this, m_name, wanted)) return;
    m_name = std::move(wanted);
}

// Only "Control" is answered here; subclasses test their own names first and then fall back to
// this.
void* CControlUI::FindInterface(std::wstring_view name) { return name == L"Control" ? this : nullptr; }

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

void CControlUI::SetManager(IUIManager* manager, CControlUI* parent, bool init)
{
    // The cover is attached first, with this control as its parent. Init runs only when a parent
    // is given, so a control attached as root is not initialised here.
    if (m_cover) m_cover->SetManager(manager, this, init);
    m_manager = manager;
    m_parent = parent;
    if (init && m_parent) Init();
}

void CControlUI::SetCover(CControlUI* cover)
{
    // Passing the current cover again returns early; otherwise the cover would be deleted and then
    // stored.
    if (cover == m_cover) return;
    delete m_cover;
    m_cover = cover;
    if (m_cover) {
        // The new cover is initialised only when a manager exists. It starts with the owner's
        // effective visibility.
        m_cover->SetManager(m_manager, this, m_manager != nullptr);
        m_cover->SetInternVisible(IsVisible());
    }
    NeedUpdate();
}

void CControlUI::SetText(std::wstring_view text)
{
    if (m_text == text) return;
    m_text = text;
    Invalidate();
}

UIRect CControlUI::GetPosInParent() const
{
    UIRect rc = m_rcItem;
    // Converts the absolute item rectangle to coordinates relative to the parent's top-left
    // corner.
    if (m_parent) rc.Offset(-m_parent->GetPos().left, -m_parent->GetPos().top);
    return rc;
}

void CControlUI::SetPos(UIRect rc, bool invalidate)
{
    rc.Normalize();
    const UIRect old = m_rcItem;
    // A floating control receives rc relative to its parent and stores it as absolute. It also
    // derives the fixed offset and size that reproduce rc from the parent size. Example: parent
    // width 200, ratios {0.5,0,0.5,0}, rc.left 110, rc.right 150 gives fixedPos.x = 110-100 = 10
    // and cx = 150-10-100 = 40.
    if (m_float && m_parent) {
        const UIRect parentPos = m_parent->GetPos();
        m_rcItem = rc;
        m_rcItem.Offset(parentPos.left, parentPos.top);
        const int w = parentPos.Width(), h = parentPos.Height();
        m_fixedPos.x = rc.left - static_cast<int>(m_floatRatios[0] * w);
        m_fixedPos.y = rc.top - static_cast<int>(m_floatRatios[1] * h);
        m_cxyFixed.cx = rc.right - m_fixedPos.x - static_cast<int>(m_floatRatios[2] * w);
        m_cxyFixed.cy = rc.bottom - m_fixedPos.y - static_cast<int>(m_floatRatios[3] * h);
    } else {
        m_rcItem = rc;
    }
    m_updateNeeded = false;
    if (m_manager) {
        // A size hook that calls SetPos on this control again does not run the hooks a second
        // time.
        if (!m_setPosGuard) {
            m_setPosGuard = true;
            for (auto& hook : OnSizeHooks) hook(this);
            m_setPosGuard = false;
        }
        if (invalidate && IsVisible()) {
            // Both the old and the new area are repainted. Each ancestor clips the area, and a
            // hidden ancestor or an empty overlap cancels the repaint.
            UIRect dirty = old;
            dirty.Union(m_rcItem);
            bool shown = true;
            for (CControlUI* p = m_parent; p && shown; p = p->GetParent())
                shown = p->IsVisible() && dirty.Intersect(p->GetPos());
            if (shown && !dirty.IsEmpty()) m_manager->Invalidate(dirty);
        }
    }
    if (m_cover && m_cover->IsVisible()) {
        // A floating cover gets a rect relative to this control, built with the inverse of the
        // formula above. With the example numbers: left = 200*0.5+10 = 110 and right = 40+100+10 =
        // 150.
        if (m_cover->IsFloat()) {
            double p[4];
            m_cover->GetFloatRatios(p);
            const int w = m_rcItem.Width(), h = m_rcItem.Height();
            const UIPoint xy = m_cover->GetFixedPos();
            UIRect rcCover{static_cast<int>(w * p[0]) + xy.x, static_cast<int>(h * p[1]) + xy.y,
                           m_cover->GetFixedWidth() + static_cast<int>(w * p[2]) + xy.x,
                           m_cover->GetFixedHeight() + static_cast<int>(h * p[3]) + xy.y};
            m_cover->SetPos(rcCover, false);
        } else {
            // GetMaxWidth and GetMaxHeight never return less than the minimum, so std::clamp
            // always gets lo <= hi. The cover keeps this control's top-left corner.
            const int w = std::clamp(m_rcItem.Width(), m_cover->GetMinWidth(), m_cover->GetMaxWidth());
            const int h = std::clamp(m_rcItem.Height(), m_cover->GetMinHeight(), m_cover->GetMaxHeight());
            m_cover->SetPos({m_rcItem.left, m_rcItem.top, m_rcItem.left + w, m_rcItem.top + h}, false);
        }
    }
}

void CControlUI::Move(int dx, int dy, bool invalidate)
{
    UIRect rc = m_rcItem;
    rc.Offset(dx, dy);
    // SetPos takes a floating control's rect relative to its parent, so the moved absolute rect is
    // converted back first.
    if (m_float && m_parent) rc.Offset(-m_parent->GetPos().left, -m_parent->GetPos().top);
    SetPos(rc, invalidate);
}

void CControlUI::SetPadding(const UIRect& padding)
{
    // The padding, position and size setters below ask the parent to lay out again, because the
    // parent's layout reads these values.
    m_rcPadding = padding;
    NeedParentUpdate();
}

void CControlUI::SetFixedPos(UIPoint pos)
{
    m_fixedPos = pos;
    NeedParentUpdate();
}

void CControlUI::GetFloatRatios(double out[4]) const
{
    for (int i = 0; i < 4; ++i) out[i] = m_floatRatios[i];
}

void CControlUI::SetFloatRatios(const double ratios[4])
{
    for (int i = 0; i < 4; ++i) m_floatRatios[i] = ratios[i];
    NeedParentUpdate();
}

void CControlUI::SetFixedWidth(int cx)
{
    // Negative sizes are ignored, leaving the old value and requesting no layout.
    if (cx < 0) return;
    m_cxyFixed.cx = cx;
    NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy)
{
    if (cy < 0) return;
    m_cxyFixed.cy = cy;
    NeedParentUpdate();
}

void CControlUI::SetMinWidth(int cx)
{
    if (cx < 0) return;
    m_cxyMin.cx = cx;
    NeedParentUpdate();
}

void CControlUI::SetMaxWidth(int cx)
{
    if (cx < 0) return;
    m_cxyMax.cx = cx;
    NeedParentUpdate();
}

void CControlUI::SetMinHeight(int cy)
{
    if (cy < 0) return;
    m_cxyMin.cy = cy;
    NeedParentUpdate();
}

void CControlUI::SetMaxHeight(int cy)
{
    if (cy < 0) return;
    m_cxyMax.cy = cy;
    NeedParentUpdate();
}

void CControlUI::SetToolTip(std::wstring_view text)
{
    m_tooltip.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        // Each "<n>" becomes CR LF; i += 2 together with the loop's ++i skips the whole marker.
        // For example, "a<n>b" becomes "a", CR LF, "b".
        if (text.compare(i, 3, L"<n>") == 0) {
            m_tooltip += L"\r\n";
            i += 2;
        } else {
            m_tooltip += text[i];
        }
    }
}

void CControlUI::SetVisible(bool visible)
{
    if (m_visible == visible) return;
    const bool wasVisible = IsVisible();
    m_visible = visible;
    // Any change of visibility clears the focus flag. Hiding the control also takes the window
    // focus away from it.
    m_focused = false;
    if (!visible && m_manager && m_manager->GetFocus() == this) m_manager->SetFocus(nullptr);
    // Layout is requested only when the effective visibility changes. A control already hidden by
    // an ancestor needs no relayout.
    if (IsVisible() != wasVisible) NeedParentUpdate();
    if (m_cover) m_cover->SetInternVisible(IsVisible());
}

void CControlUI::SetInternVisible(bool visible)
{
    // This is set by a hidden or shown ancestor. It neither requests layout nor clears m_focused;
    // it only drops the window focus and passes the state to the cover.
    m_internVisible = visible;
    if (!visible && m_manager && m_manager->GetFocus() == this) m_manager->SetFocus(nullptr);
    if (m_cover) m_cover->SetInternVisible(IsVisible());
}

void CControlUI::SetEnabled(bool enabled)
{
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    Invalidate();
}

void CControlUI::SetFocus()
{
    if (m_manager) m_manager->SetFocus(this, false);
}

void CControlUI::SetFloat(bool isFloat)
{
    if (m_float == isFloat) return;
    m_float = isFloat;
    NeedParentUpdate();
}

CControlUI* CControlUI::FindControl(const FindControlProc& proc, void* data, unsigned flags)
{
    // With UIFIND_HITTEST, data must point to a UIPoint. A non-null answer from proc under
    // UIFIND_UPDATETEST excludes this control and its cover.
    if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    if ((flags & UIFIND_HITTEST) && (!m_mouseEnabled || !m_rcItem.Contains(*static_cast<UIPoint*>(data))))
        return nullptr;
    if ((flags & UIFIND_UPDATETEST) && proc(this, data)) return nullptr;
    CControlUI* result = nullptr;
    // UIFIND_ME_FIRST asks proc about this control before the cover. Otherwise the cover is
    // searched first, so an overlay wins hit tests.
    if ((flags & UIFIND_ME_FIRST) && (!(flags & UIFIND_HITTEST) || IsMouseEnabled())) result = proc(this, data);
    if (!result && m_cover) result = m_cover->FindControl(proc, data, flags);
    if (!result && !(flags & UIFIND_ME_FIRST) && (!(flags & UIFIND_HITTEST) || IsMouseEnabled()))
        result = proc(this, data);
    return result;
}

void CControlUI::Invalidate()
{
    // The item rect is clipped by each ancestor in turn; a hidden ancestor or an empty overlap
    // means nothing is visible to repaint.
    if (!IsVisible() || !m_manager) return;
    UIRect rc = m_rcItem;
    for (CControlUI* p = m_parent; p; p = p->GetParent()) {
        if (!p->IsVisible() || !rc.Intersect(p->GetPos())) return;
    }
    if (!rc.IsEmpty()) m_manager->Invalidate(rc);
}

void CControlUI::NeedUpdate()
{
    // A hidden control neither marks itself for layout nor repaints.
    if (!IsVisible()) return;
    m_updateNeeded = true;
    Invalidate();
    if (m_manager) m_manager->NeedUpdate();
}

void CControlUI::NeedParentUpdate()
{
    // The parent is laid out and repainted; a control without a parent lays itself out. The
    // manager is told in every case, even when the control is hidden.
    if (m_parent) {
        m_parent->NeedUpdate();
        m_parent->Invalidate();
    } else {
        NeedUpdate();
    }
    if (m_manager) m_manager->NeedUpdate();
}

void CControlUI::Init()
{
    DoInit();
    for (auto& hook : OnInitHooks) hook(this);
}

void CControlUI::Event(TEventUI& event)
{
    // Any hook returning false consumes the event, so DoEvent is not run.
    for (auto& hook : OnEventHooks)
        if (!hook(event)) return;
    DoEvent(event);
}

void CControlUI::DoEvent(TEventUI& event)
{
    switch (event.type) {
    // The cursor request is consumed without bubbling, so the parent cannot override it.
    case UIEVENT_SETCURSOR: return;  // the arrow: the window host's default
    case UIEVENT_SETFOCUS:
        m_focused = true;
        Invalidate();
        return;
    case UIEVENT_KILLFOCUS:
        m_focused = false;
        Invalidate();
        return;
    case UIEVENT_TIMER:
        if (m_manager) m_manager->SendNotification(this, L"timer", event.wParam, event.lParam);
        return;
    case UIEVENT_CONTEXTMENU:
        // With the context menu enabled, a "menu" notification consumes the event; otherwise it
        // bubbles.
        if (IsContextMenuUsed()) {
            if (m_manager) m_manager->SendNotification(this, L"menu", event.wParam, event.lParam);
            return;
        }
        break;
    default: break;
    }
    // Unhandled events go to the parent's DoEvent directly, so the parent's event hooks are
    // skipped.
    if (m_parent) m_parent->DoEvent(event);
}

void CControlUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    if (name == L"pos") {
        // "pos" is "left,top,right,bottom": a fixed offset plus width and height. A negative width
        // or height is ignored by the setters.
        const UIRect rc = ParseRect(value);
        SetFixedPos({rc.left, rc.top});
        SetFixedWidth(rc.right - rc.left);
        SetFixedHeight(rc.bottom - rc.top);
    } else if (name == L"padding") SetPadding(ParseRect(value));
    else if (name == L"bkcolor" || name == L"bkcolor1") SetBkColor(ParseColor(value));
    else if (name == L"bkcolor2") SetBkColor2(ParseColor(value));
    else if (name == L"bkcolor3") SetBkColor3(ParseColor(value));
    else if (name == L"bordercolor") SetBorderColor(ParseColor(value));
    else if (name == L"focusbordercolor") SetFocusBorderColor(ParseColor(value));
    else if (name == L"colorhsl") m_colorHsl = ParseFlag(value);
    else if (name == L"bordersize") {
        // A single number sets all four border sides; a list with commas sets each side.
        if (value.find(L',') == std::wstring_view::npos) {
            const int size = ParseInt(value);
            SetBorderSize({size, size, size, size});
        } else {
            SetBorderSize(ParseRect(value));
        }
    } else if (name == L"borderstyle") {
        m_borderStyle = ParseInt(value);
        Invalidate();
    } else if (name == L"borderround") SetBorderRound(ParseSize(value));
    else if (name == L"bkimage") SetBkImage(value);
    else if (name == L"width") SetFixedWidth(ParseInt(value));
    else if (name == L"height") SetFixedHeight(ParseInt(value));
    else if (name == L"minwidth") SetMinWidth(ParseInt(value));
    else if (name == L"minheight") SetMinHeight(ParseInt(value));
    else if (name == L"maxwidth") SetMaxWidth(ParseInt(value));
    else if (name == L"maxheight") SetMaxHeight(ParseInt(value));
    else if (name == L"name") SetName(value);
    else if (name == L"text") SetText(value);
    else if (name == L"tooltip") SetToolTip(value);
    else if (name == L"userdata") SetUserData(value);
    else if (name == L"tag") SetTag(ParseInt(value));
    else if (name == L"enabled") SetEnabled(ParseFlag(value));
    else if (name == L"mouse") SetMouseEnabled(ParseFlag(value));
    else if (name == L"keyboard") SetKeyboardEnabled(ParseFlag(value));
    else if (name == L"visible") SetVisible(ParseFlag(value));
    else if (name == L"float") {
        double ratios[4];
        // A list with commas sets the float ratios and turns floating on. If it cannot be parsed,
        // or has no comma, the value is read as a flag.
        if (value.find(L',') != std::wstring_view::npos && ParseFloatRatios(value, ratios)) {
            SetFloatRatios(ratios);
            SetFloat(true);
        } else {
            SetFloat(ParseFlag(value));
        }
    } else if (name == L"shortcut") SetShortcut(value.empty() ? 0 : value[0]);
    else if (name == L"menu") SetContextMenuUsed(ParseFlag(value));
    else if (name == L"virtualwnd") m_virtualWnd = value;
    else if (!name.empty() && !value.empty() && !GetCustomAttribute(name)) {
        m_customAttributes.emplace_back(std::wstring(name), std::wstring(value));
    }
}

const std::wstring* CControlUI::GetCustomAttribute(std::wstring_view name) const
{
    for (const auto& [key, value] : m_customAttributes)
        if (key == name) return &value;
    return nullptr;
}

void CControlUI::ApplyAttributeList(std::wstring_view list)
{
    // For example, name="a" text="b" applies two attributes. Parsing ends at a missing '=', a
    // value TakeQuoted cannot take, or anything but one space after a value; earlier pairs stay
    // applied.
    while (!list.empty()) {
        const size_t eq = list.find(L'=');
        if (eq == std::wstring_view::npos) return;
        const std::wstring_view name = list.substr(0, eq);
        list.remove_prefix(eq + 1);
        const std::optional<std::wstring_view> value = TakeQuoted(list, L'"');
        if (!value) return;
        SetAttribute(name, *value);
        if (list.empty() || list.front() != L' ') return;
        list.remove_prefix(1);
    }
}

// The available size is ignored; the fixed size is returned as set.
UISize CControlUI::EstimateSize(UISize) { return m_cxyFixed; }

bool CControlUI::DoPaint(CRenderCanvas& canvas, const UIRect& paint, CControlUI* stop)
{
    // Reaching `stop` returns false so callers end painting. A control outside the paint area
    // returns true so siblings still paint.
    if (stop == this) return false;
    m_rcPaint = paint;
    // m_rcPaint keeps the clipped area that PaintBkColor and DrawImage use.
    if (!m_rcPaint.Intersect(m_rcItem)) return true;
    for (auto& hook : OnPaintHooks)
        if (!hook(this, canvas)) return true;
    const bool round = m_borderRound.cx > 0 || m_borderRound.cy > 0;
    // The round clip covers the five layers, in order: colour, image, status image, text, border.
    // Post-paint hooks draw outside that clip.
    if (round) canvas.PushRoundClip(m_rcItem, m_borderRound.cx, m_borderRound.cy);
    PaintBkColor(canvas);
    PaintBkImage(canvas);
    PaintStatusImage(canvas);
    PaintText(canvas);
    PaintBorder(canvas);
    if (round) canvas.PopClip();
    DoPostPaint(canvas);
    return true;
}

void CControlUI::PaintBkColor(CRenderCanvas& canvas)
{
    // A colour of 0 means unset. A second colour gives a two-stop gradient, and a third colour a
    // three-stop gradient.
    if (m_bkColor == 0) return;
    const UIColor color1 = PaintColor(m_bkColor);
    if (m_bkColor2 != 0) {
        if (m_bkColor3 != 0) canvas.FillGradient3(m_rcItem, color1, PaintColor(m_bkColor2), PaintColor(m_bkColor3));
        else canvas.FillGradient(m_rcItem, color1, PaintColor(m_bkColor2));
    } else {
        // A colour whose top byte is 0xFF fills only the clipped paint area; any other solid
        // colour fills the whole item rect.
        canvas.FillRect((m_bkColor >> 24) == 0xFF ? m_rcPaint : m_rcItem, color1);
    }
}

void CControlUI::PaintBkImage(CRenderCanvas& canvas)
{
    if (m_bkImage.IsEmpty()) return;
    DrawImage(canvas, m_bkImage);
}

void CControlUI::PaintStatusImage(CRenderCanvas&) {}
void CControlUI::PaintText(CRenderCanvas&) {}

void CControlUI::PaintBorder(CRenderCanvas& canvas)
{
    // The focus border colour is used only while focused and when it is set.
    const UIColor set = (m_focused && m_focusBorderColor != 0) ? m_focusBorderColor : m_borderColor;
    if (set == 0) return;
    const UIColor color = PaintColor(set);
    const UIRect& s = m_borderSize;
    if (s.left <= 0 && s.top <= 0 && s.right <= 0 && s.bottom <= 0) return;
    // A rounded border uses only the left width for every side.
    if ((m_borderRound.cx > 0 || m_borderRound.cy > 0) && s.left > 0)
        canvas.DrawRoundBorder(m_rcItem, s.left, m_borderRound.cx, m_borderRound.cy, color, m_borderStyle);
    else canvas.DrawBorder(m_rcItem, s, color, m_borderStyle);
}

void CControlUI::DoPostPaint(CRenderCanvas& canvas)
{
    for (auto& hook : OnPostPaintHooks) hook(this, canvas);
}

void CControlUI::SetBkColor(UIColor color)
{
    if (m_bkColor == color) return;
    m_bkColor = color;
    Invalidate();
}

void CControlUI::SetBkColor2(UIColor color)
{
    m_bkColor2 = color;
    Invalidate();
}

void CControlUI::SetBkColor3(UIColor color)
{
    m_bkColor3 = color;
    Invalidate();
}

void CControlUI::SetBorderColor(UIColor color)
{
    m_borderColor = color;
    Invalidate();
}

void CControlUI::SetFocusBorderColor(UIColor color)
{
    m_focusBorderColor = color;
    Invalidate();
}

void CControlUI::SetBorderSize(const UIRect& sizes)
{
    m_borderSize = sizes;
    Invalidate();
}

void CControlUI::SetBorderRound(UISize round)
{
    m_borderRound = round;
    Invalidate();
}

void CControlUI::SetBkImage(std::wstring_view description)
{
    // An unchanged, already parsed description is kept, so it is not parsed again.
    if (m_bkImage.drawString == description && m_bkImage.parsed) return;
    m_bkImage.SetDescription(description);
    Invalidate();
}

bool CControlUI::DrawImage(CRenderCanvas& canvas, TDrawInfo& info)
{
    info.Parse();
    // Parsing is deferred until the first draw. No image name, or no manager, draws nothing.
    if (info.imageName.empty() || !m_manager) return false;
    const TImageInfo* image = info.hsl ? m_manager->GetImageHsl(info.imageName, info.resType, info.mask)
                                       : m_manager->GetImageEx(info.imageName, info.resType, info.mask);
    if (!image) return false;
    UIRect dest = m_rcItem;
    // "dest" offsets are relative to the item and clipped at its right and bottom edges only.
    // Example: item (10,10,110,60) with dest 0,0,200,20 gives (10,10,110,30).
    if (info.hasDest) {
        dest = {m_rcItem.left + info.dest.left, m_rcItem.top + info.dest.top, m_rcItem.left + info.dest.right,
                m_rcItem.top + info.dest.bottom};
        dest.right = std::min(dest.right, m_rcItem.right);
        dest.bottom = std::min(dest.bottom, m_rcItem.bottom);
    }
    ImageDrawParams params{dest, info.source, info.corners, info.fade, info.hole, info.xtiled, info.ytiled};
    canvas.DrawImage(*image, params, m_rcPaint);
    return true;
}

// "colorhsl" decides whether set colours pass through the process-wide HSL adjustment.
UIColor CControlUI::PaintColor(UIColor color) const { return m_colorHsl ? ApplyProcessHsl(color) : color; }

std::wstring CControlUI::DisplayText(const std::wstring& text) const { return ApplyMultiLanguage(text); }

}  // namespace SkinUI
