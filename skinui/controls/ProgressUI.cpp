/*
 * Progress bar that keeps a minimum, maximum and value and draws the fore image over the part of
 * the control that the value covers. The setters only store their value and invalidate.
 * PaintStatusImage repairs an empty or inverted range and clamps the value before drawing. While
 * it draws, the fore image's own destination is replaced by the covered rectangle and restored
 * afterwards.
 */
#include "skinui/controls/ProgressUI.h"

#include "skinui/core/AttributeValues.h"

namespace SkinUI {

CProgressUI::CProgressUI()
{
    m_textStyle = kDtSingleLine | kDtCenter;
    // Default fixed height of 12, with the text centred on a single line.
    m_cxyFixed.cy = 12;
}

void* CProgressUI::FindInterface(std::wstring_view name)
{
    if (name == L"Progress") return this;
    return CLabelUI::FindInterface(name);
}

void CProgressUI::SetHorizontal(bool horizontal)
{
    m_horizontal = horizontal;
    Invalidate();
}

void CProgressUI::SetMinValue(int value)
{
    m_min = value;
    Invalidate();
}

void CProgressUI::SetMaxValue(int value)
{
    m_max = value;
    Invalidate();
}

void CProgressUI::SetValue(int value)
{
    // With an empty or inverted range the value is only kept at or above the minimum; painting
    // clamps it again once the range has been repaired.
    if (m_max > m_min) value = std::clamp(value, m_min, m_max);
    else value = std::max(value, m_min);
    m_value = value;
    Invalidate();
}

void CProgressUI::SetForeImage(std::wstring_view description)
{
    if (m_foreImage.drawString == description) return;
    m_foreImage.SetDescription(description);
    Invalidate();
}

void CProgressUI::PaintStatusImage(CRenderCanvas& canvas)
{
    // Raising the maximum to min + 1 keeps the range nonzero for the divisions below, e.g. min 5
    // and max 5 become max 6. This changes the stored maximum.
    if (m_max <= m_min) m_max = m_min + 1;
    m_value = std::clamp(m_value, m_min, m_max);
    if (m_foreImage.IsEmpty()) return;
    m_foreImage.Parse();
    // 64-bit products keep w * (value - min) from overflowing int. Horizontal example: width 200,
    // range 0..100, value 25 gives a right edge of 200*25/100 = 50.
    const int64_t w = GetWidth(), h = GetHeight(), range = int64_t{m_max} - m_min;
    // The covered part, relative to the control; the description's own
    // "dest" is replaced for this draw and restored afterwards.
    const UIRect savedDest = m_foreImage.dest;
    const bool savedHasDest = m_foreImage.hasDest;
    if (m_horizontal)
        m_foreImage.dest = {0, 0, static_cast<int>(w * (int64_t{m_value} - m_min) / range), static_cast<int>(h)};
    else
        m_foreImage.dest = {0, static_cast<int>(h * (int64_t{m_max} - m_value) / range), static_cast<int>(w),
                            static_cast<int>(h)};
    m_foreImage.hasDest = true;
    // At the minimum the covered rectangle is empty and nothing is drawn.
    if (!m_foreImage.dest.IsEmpty()) DrawImage(canvas, m_foreImage);
    m_foreImage.dest = savedDest;
    m_foreImage.hasDest = savedHasDest;
}

void CProgressUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    // Attribute order matters: "value" is clamped against the range that exists at that moment, so
    // value=150 before max=200 stores 100 with the default maximum.
    if (name == L"foreimage") SetForeImage(value);
    else if (name == L"hor") SetHorizontal(ParseFlag(value));
    else if (name == L"min") SetMinValue(ParseInt(value));
    else if (name == L"max") SetMaxValue(ParseInt(value));
    else if (name == L"value") SetValue(ParseInt(value));
    else CLabelUI::SetAttribute(name, value);
}

}  // namespace SkinUI
