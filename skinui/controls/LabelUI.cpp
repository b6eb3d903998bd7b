/*
 * Implements the text label: setters store text, style, font, colours and padding, and mark the
 * cached size estimate stale when the result could change. EstimateSize measures through the
 * manager's font and caches the size keyed on the fixed size and, for multi-line text, the
 * available size. PaintText resolves default colours, applies multi-language substitution through
 * DrawnText and draws inside the padded item rectangle. Every text path needs a manager; without
 * one no font is found and nothing is measured or drawn.
 */
#include "skinui/controls/LabelUI.h"

#include "skinui/core/AttributeValues.h"
#include "skinui/core/MultiLanguage.h"

namespace SkinUI {

void* CLabelUI::FindInterface(std::wstring_view name)
{
    if (name == L"Label") return this;
    return CControlUI::FindInterface(name);
}

void CLabelUI::SetText(std::wstring_view text)
{
    if (text == m_text) return;
    CControlUI::SetText(text);
    // Set after the base call, so the next EstimateSize measures again even if layout inputs are
    // unchanged.
    m_needEstimate = true;
}

void CLabelUI::SetTextStyle(unsigned style)
{
    m_textStyle = style;
    m_needEstimate = true;
    Invalidate();
}

void CLabelUI::SetFont(int id)
{
    m_font = id;
    m_needEstimate = true;
    Invalidate();
}

void CLabelUI::SetTextColor(UIColor color)
{
    m_textColor = color;
    Invalidate();
}

void CLabelUI::SetDisabledTextColor(UIColor color)
{
    m_disabledTextColor = color;
    Invalidate();
}

void CLabelUI::SetTextPadding(const UIRect& padding)
{
    m_textPadding = padding;
    m_needEstimate = true;
    // Padding changes the control's own size, so the parent is asked to lay out again instead of a
    // plain repaint.
    NeedParentUpdate();
}

const CFont* CLabelUI::TextFont() const { return m_manager ? m_manager->GetFont(m_font) : nullptr; }

void CLabelUI::ResolveTextColors()
{
    if (!m_manager) return;
    // A colour of 0 means unset; the manager default is written into the member once, so later
    // changes to the manager default do not reach this label.
    if (m_textColor == 0) m_textColor = m_manager->GetDefaultFontColor();
    if (m_disabledTextColor == 0) m_disabledTextColor = m_manager->GetDefaultDisabledColor();
}

const std::wstring& CLabelUI::DrawnText(std::wstring& storage) const
{
    // The returned reference points either at m_text or into `storage`, so the caller must keep
    // `storage` alive while using it.
    if (!NeedsMultiLanguage(m_text)) return m_text;
    storage = ApplyMultiLanguage(m_text);
    return storage;
}

UISize CLabelUI::EstimateSize(UISize available)
{
    // Both fixed dimensions set means no measuring at all.
    if (m_cxyFixed.cx > 0 && m_cxyFixed.cy > 0) return m_cxyFixed;
    const bool singleLine = (m_textStyle & kDtSingleLine) != 0;
    // Single-line text ignores the available size, so a cached result survives any relayout that
    // leaves the fixed size alone.
    if (!m_needEstimate && m_lastFixed == m_cxyFixed && (singleLine || m_lastAvailable == available)) return m_lastSize;
    const CFont* font = TextFont();
    // Without a font the cache is left stale, so a later call with a manager measures properly.
    if (!font) return m_cxyFixed;
    m_needEstimate = false;
    m_lastAvailable = available;
    m_lastFixed = m_cxyFixed;
    std::wstring storage;
    const std::wstring& text = DrawnText(storage);
    UISize size = m_cxyFixed;
    if (singleLine) {
        // Example: padding 2 top and 2 bottom with a 14 px font gives 2 + 2 + 14 + 8 = 28.
        if (size.cy == 0) size.cy = m_textPadding.top + m_textPadding.bottom + font->Height() + 8;
        if (size.cx == 0)
            size.cx = m_textPadding.left + m_textPadding.right +
                      CRenderCanvas::MeasureText(text, 9999, *font, m_textStyle & ~kDtEndEllipsis).cx;
    } else {
        size.cx = m_cxyFixed.cx != 0 ? m_cxyFixed.cx : available.cx;
        // Wrapping width is the fixed or available width less the horizontal padding.
        const int width = size.cx - m_textPadding.left - m_textPadding.right;
        // Empty text still reserves one line of font height.
        const int textHeight = text.empty()
                                   ? font->Height()
                                   : CRenderCanvas::MeasureText(text, width, *font, m_textStyle | kDtWordBreak).cy;
        size.cy = m_textPadding.top + m_textPadding.bottom + textHeight;
    }
    m_lastSize = size;
    return size;
}

void CLabelUI::PaintText(CRenderCanvas& canvas)
{
    ResolveTextColors();
    const CFont* font = TextFont();
    if (!font || m_text.empty()) return;
    std::wstring storage;
    const std::wstring& text = DrawnText(storage);
    UIRect rc = m_rcItem;
    rc.Deflate(m_textPadding);
    // The vertical offset that skins were designed with: decided by which
    // style bits are present, before the text routine aligns the line.
    if (m_textStyle & ~static_cast<unsigned>(kDtSingleLine)) {
        const int textHeight = CRenderCanvas::MeasureText(text, rc.Width(), *font, m_textStyle).cy;
        int offset = 0;
        if (m_textStyle & ~static_cast<unsigned>(kDtVCenter)) offset = (rc.Height() - textHeight) / 2;
        else if (m_textStyle & ~static_cast<unsigned>(kDtBottom)) offset = rc.Height() - textHeight;
        rc.top += std::max(offset, 0);
    }
    canvas.DrawText(text, rc, *font, IsEnabled() ? m_textColor : m_disabledTextColor, m_textStyle | kDtNoPrefix);
}

void CLabelUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    // Matching is by substring, and the checks run left, centre, right in order, so "left center"
    // ends up centred; in "valign", "vcenter" is matched only as a whole word.
    auto has = [value](const wchar_t* word) { return value.find(word) != std::wstring_view::npos; };
    if (name == L"align") {
        if (has(L"left")) m_textStyle = (m_textStyle & ~(kDtCenter | kDtRight)) | kDtLeft;
        if (has(L"center")) m_textStyle = (m_textStyle & ~(kDtLeft | kDtRight)) | kDtCenter;
        if (has(L"right")) m_textStyle = (m_textStyle & ~(kDtLeft | kDtCenter)) | kDtRight;
        SetTextStyle(m_textStyle);
    } else if (name == L"valign") {
        if (has(L"top")) m_textStyle = (m_textStyle & ~(kDtBottom | kDtVCenter)) | kDtTop;
        if (has(L"vcenter")) m_textStyle = (m_textStyle & ~(kDtTop | kDtBottom)) | kDtVCenter;
        if (has(L"bottom")) m_textStyle = (m_textStyle & ~(kDtTop | kDtVCenter)) | kDtBottom;
        SetTextStyle(m_textStyle);
    } else if (name == L"endellipsis") {
        SetTextStyle(ParseFlag(value) ? (m_textStyle | kDtEndEllipsis) : (m_textStyle & ~kDtEndEllipsis));
    } else if (name == L"font") SetFont(ParseInt(value));
    else if (name == L"textcolor") SetTextColor(ParseColor(value));
    else if (name == L"disabledtextcolor") SetDisabledTextColor(ParseColor(value));
    else if (name == L"textpadding") SetTextPadding(ParseRect(value));
    else if (name == L"multiline") {
        // Turning multi-line off sets single-line again but leaves the word-break bit in place.
        SetTextStyle(ParseFlag(value) ? ((m_textStyle & ~kDtSingleLine) | kDtWordBreak)
                                      : (m_textStyle | kDtSingleLine));
    } else if (name == L"showhtml") {
        m_showHtml = ParseFlag(value);  // drawn as plain text
        Invalidate();
    } else if (name == L"enabledeffect" || name == L"enabledluminous" || name == L"luminousfuzzy" ||
               name == L"gradientangle" || name == L"enabledstroke" || name == L"enabledshadow" ||
               name == L"gradientlength" || name == L"shadowoffset" || name == L"textcolor1" ||
               name == L"textshadowcolora" || name == L"textshadowcolorb" || name == L"strokecolor") {
        // Text effects draw the plain text.
    } else {
        // Unknown names go to the base control, after the text-effect names above are consumed
        // without effect.
        CControlUI::SetAttribute(name, value);
    }
}

}  // namespace SkinUI
