/*
 * Implements the push-button control on top of the label: input events set bits in m_buttonState,
 * and painting reads those bits to pick a background colour, a state image and a text colour.
 * RefreshStateBits recomputes the focused and disabled bits from the control before each paint,
 * while hot, pushed and captured are changed only by DoEvent or SetButtonState. With a nonzero
 * fade step, entering or leaving the button starts a control timer. Its ticks move m_fadeValue
 * toward 0 (hot) or 255 (not hot), and DrawFadeBlend paints the normal and hot images at matching
 * opacities until the timer is killed.
 */
#include "skinui/controls/ButtonUI.h"

#include "skinui/core/AttributeValues.h"

namespace SkinUI {

// Button text is centred both ways on one line, unlike the label's default left alignment.
CButtonUI::CButtonUI() { m_textStyle = kDtSingleLine | kDtVCenter | kDtCenter; }

void* CButtonUI::FindInterface(std::wstring_view name)
{
    if (name == L"Button") return this;
    return CLabelUI::FindInterface(name);
}

// Bit 1 is set when keyboard input is enabled and bit 2 when the control is enabled; both are
// independent of the button state bits.
unsigned CButtonUI::GetFlags() const { return (IsKeyboardEnabled() ? 1u : 0u) | (IsEnabled() ? 2u : 0u); }

bool CButtonUI::Activate()
{
    if (!CLabelUI::Activate()) return false;
    // The click notification goes out only when the label's own activation succeeds, so a refused
    // activation sends nothing.
    if (m_manager) m_manager->SendNotification(this, L"click");
    return true;
}

void CButtonUI::SetButtonState(unsigned state)
{
    m_buttonState = state;
    Invalidate();
}

void CButtonUI::SetImage(TDrawInfo& image, std::wstring_view description)
{
    // An unchanged description returns early, so re-applying the same skin value causes no
    // repaint.
    if (image.drawString == description) return;
    image.SetDescription(description);
    Invalidate();
}

UISize CButtonUI::EstimateSize(UISize available)
{
    // A fixed height defers to the base control estimate and skips the label's text measuring;
    // otherwise the height is the font height plus 8 (a 16 px font gives 24) and the width is the
    // fixed width, 0 when none is set.
    if (m_cxyFixed.cy != 0) return CControlUI::EstimateSize(available);
    const CFont* font = TextFont();
    return {m_cxyFixed.cx, (font ? font->Height() : 0) + 8};
}

void CButtonUI::RefreshStateBits()
{
    // Focused and disabled are read from the control at each paint, so any values passed to
    // SetButtonState for these two bits are overwritten here.
    if (IsFocused()) m_buttonState |= UISTATE_FOCUSED;
    else m_buttonState &= ~UISTATE_FOCUSED;
    if (!IsEnabled()) m_buttonState |= UISTATE_DISABLED;
    else m_buttonState &= ~UISTATE_DISABLED;
}

void CButtonUI::PaintStatusImage(CRenderCanvas& canvas) { PaintButtonImages(canvas, 0); }

void CButtonUI::PaintButtonImages(CRenderCanvas& canvas, unsigned ignoredState)
{
    RefreshStateBits();
    // Callers clear bits they handle themselves; for example, passing UISTATE_PUSHED makes a
    // pushed button paint as hot or normal.
    const unsigned state = m_buttonState & ~ignoredState;
    bool hotForeDrawn = false;
    auto draw = [&](TDrawInfo& image) { return !image.IsEmpty() && DrawImage(canvas, image); };
    auto drawNormal = [&] {
        if ((state & UISTATE_FOCUSED) && draw(m_focusedImage)) return;
        if (m_fadeDelta) DrawFadeBlend(canvas);
        else draw(m_normalImage);
    };
    // Priority is disabled, then pushed, then hot, then normal; each branch falls back to the
    // normal image when its own image is empty or fails to draw.
    if (state & UISTATE_DISABLED) {
        if (m_disabledBkColor) canvas.FillRect(m_rcPaint, PaintColor(m_disabledBkColor));
        if (!draw(m_disabledImage)) drawNormal();
    } else if (state & UISTATE_PUSHED) {
        if (m_pushedBkColor) canvas.FillRect(m_rcPaint, PaintColor(m_pushedBkColor));
        if (!draw(m_pushedImage)) draw(m_normalImage);
    } else if (state & UISTATE_HOT) {
        if (m_hotBkColor) canvas.FillRect(m_rcPaint, PaintColor(m_hotBkColor));
        if (m_fadeDelta) DrawFadeBlend(canvas);
        else if (!draw(m_hotImage)) draw(m_normalImage);
        // A drawn hot fore image replaces the plain fore image for this paint.
        hotForeDrawn = draw(m_hotForeImage);
    } else {
        drawNormal();
    }
    if (!hotForeDrawn) draw(m_foreImage);
}

bool CButtonUI::DrawImageFaded(CRenderCanvas& canvas, TDrawInfo& image, uint8_t alpha)
{
    if (image.IsEmpty()) return false;
    // Zero alpha counts as drawn, so the caller does not fall back to another image.
    if (alpha == 0) return true;
    // The original is parsed before copying, so the fade read from it comes from its parsed
    // description.
    image.Parse();
    TDrawInfo faded = image;
    // Scales with rounding: an image fade of 255 and alpha 128 gives (32640 + 127) / 255 = 128.
    faded.fade = static_cast<uint8_t>((image.fade * alpha + 127) / 255);
    return DrawImage(canvas, faded);
}

void CButtonUI::DrawFadeBlend(CRenderCanvas& canvas)
{
    // Without a hot image there is nothing to blend toward, so the normal image is drawn fully
    // opaque.
    if (m_hotImage.IsEmpty()) {
        DrawImage(canvas, m_normalImage);
        return;
    }
    DrawImageFaded(canvas, m_normalImage, m_fadeValue);
    DrawImageFaded(canvas, m_hotImage, static_cast<uint8_t>(255 - m_fadeValue));
}

void CButtonUI::StartFade()
{
    // The timer runs only with a fade step and a manager; StepFade kills it once the value reaches
    // its end point.
    if (m_fadeDelta && m_manager) m_manager->SetTimer(this, kFadeTimerId, kFadeIntervalMs);
}

void CButtonUI::StepFade()
{
    const bool hot = (m_buttonState & UISTATE_HOT) != 0;
    const int target = hot ? 0 : 255;
    // Steps are clamped to 0–255, so with a delta of 100 going hot the value moves 255, 155, 55, 0
    // and the timer stops on the fourth tick.
    const int value = hot ? std::max(0, m_fadeValue - m_fadeDelta) : std::min(255, m_fadeValue + m_fadeDelta);
    m_fadeValue = static_cast<uint8_t>(value);
    Invalidate();
    if (value == target && m_manager) m_manager->KillTimer(this, kFadeTimerId);
}

void CButtonUI::PaintText(CRenderCanvas& canvas) { PaintButtonText(canvas, 0, 0); }

void CButtonUI::PaintButtonText(CRenderCanvas& canvas, unsigned ignoredState, UIColor overrideColor)
{
    RefreshStateBits();
    ResolveTextColors();
    const CFont* font = TextFont();
    if (!font || m_text.empty()) return;
    const unsigned state = m_buttonState & ~ignoredState;
    // Colour precedence is pushed, then hot, then focused over the enabled or disabled colour; a
    // state colour of 0 counts as unset and is skipped, and a nonzero override beats them all.
    UIColor color = IsEnabled() ? m_textColor : m_disabledTextColor;
    if ((state & UISTATE_PUSHED) && m_pushedTextColor) color = m_pushedTextColor;
    else if ((state & UISTATE_HOT) && m_hotTextColor) color = m_hotTextColor;
    else if ((state & UISTATE_FOCUSED) && m_focusedTextColor) color = m_focusedTextColor;
    if (overrideColor) color = overrideColor;
    std::wstring storage;
    UIRect rc = m_rcItem;
    rc.Deflate(m_textPadding);
    canvas.DrawText(DrawnText(storage), rc, *font, color, m_textStyle | kDtNoPrefix);
}

void CButtonUI::DoEvent(TEventUI& event)
{
    // While the mouse is disabled, every event whose type lies from mouse move to scroll wheel is
    // handed to the parent, or to the label when there is no parent.
    if (!IsMouseEnabled() && event.type >= UIEVENT_MOUSEMOVE && event.type <= UIEVENT_SCROLLWHEEL) {
        if (m_parent) m_parent->DoEvent(event);
        else CLabelUI::DoEvent(event);
        return;
    }
    switch (event.type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS: Invalidate(); break;
    case UIEVENT_KEYDOWN:
        // Space or Enter activates only when both keyboard input and the control are enabled;
        // other keys fall through to the label.
        if (IsKeyboardEnabled() && IsEnabled() && (event.key == L' ' || event.key == L'\r')) {
            Activate();
            return;
        }
        break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (m_rcItem.Contains(event.mouse) && IsEnabled()) {
            // Captured keeps the press tracked while the pointer moves out, so a release outside
            // clears pushed without clicking.
            m_buttonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_buttonState & UISTATE_CAPTURED) {
            if (m_rcItem.Contains(event.mouse)) m_buttonState |= UISTATE_PUSHED;
            else m_buttonState &= ~UISTATE_PUSHED;
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if (m_buttonState & UISTATE_CAPTURED) {
            m_buttonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            // The click fires only when the release lands inside the button, after the pushed and
            // captured bits are cleared.
            if (m_rcItem.Contains(event.mouse) && IsEnabled()) Activate();
        }
        return;
    case UIEVENT_MOUSEENTER:
        // The hot-bit check stops a repeated enter from restarting the fade or sending a second
        // notification.
        if (m_rcItem.Contains(event.mouse) && IsEnabled() && !(m_buttonState & UISTATE_HOT)) {
            m_buttonState |= UISTATE_HOT;
            Invalidate();
            StartFade();
            if (m_manager) m_manager->SendNotification(this, L"mouseenter", event.wParam, event.lParam);
        }
        return;
    case UIEVENT_MOUSELEAVE:
        if (!m_rcItem.Contains(event.mouse) && IsEnabled() && (m_buttonState & UISTATE_HOT)) {
            m_buttonState &= ~UISTATE_HOT;
            Invalidate();
            StartFade();
            if (m_manager) m_manager->SendNotification(this, L"mouseleave", event.wParam, event.lParam);
        }
        return;
    case UIEVENT_CONTEXTMENU:
        if (IsContextMenuUsed() && IsEnabled()) {
            if (m_manager) m_manager->SendNotification(this, L"menu", event.wParam, event.lParam);
            return;
        }
        break;
    case UIEVENT_SETCURSOR:
        if (m_manager) m_manager->SetCursor(UICursor::Hand);
        return;
    case UIEVENT_TIMER:
        // Only the fade timer id is consumed, and only while fading is configured; other timers go
        // to the label.
        if (event.wParam == kFadeTimerId && m_fadeDelta) {
            StepFade();
            return;
        }
        break;
    default: break;
    }
    CLabelUI::DoEvent(event);
}

void CButtonUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    if (name == L"normalimage") SetNormalImage(value);
    else if (name == L"hotimage") SetHotImage(value);
    else if (name == L"pushedimage") SetPushedImage(value);
    else if (name == L"focusedimage") SetFocusedImage(value);
    else if (name == L"disabledimage") SetDisabledImage(value);
    else if (name == L"foreimage") SetForeImage(value);
    else if (name == L"hotforeimage") SetImage(m_hotForeImage, value);
    else if (name == L"fivestatusimage") SetImage(m_fiveStatusImage, value);
    else if (name == L"fadedelta") m_fadeDelta = static_cast<uint8_t>(std::clamp(ParseInt(value), 0, 255));
    else if (name == L"hotbkcolor") m_hotBkColor = ParseColor(value);
    else if (name == L"pushedbkcolor") m_pushedBkColor = ParseColor(value);
    else if (name == L"disabledbkcolor") m_disabledBkColor = ParseColor(value);
    else if (name == L"hottextcolor") m_hotTextColor = ParseColor(value);
    else if (name == L"pushedtextcolor") m_pushedTextColor = ParseColor(value);
    else if (name == L"focusedtextcolor") m_focusedTextColor = ParseColor(value);
    else CLabelUI::SetAttribute(name, value);
}

}  // namespace SkinUI
