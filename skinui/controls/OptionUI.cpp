/*
 * Makes a button selectable and keeps the options that share a non-empty group name exclusive
 * through the manager's option-group lists. SetManager (with init) and SetGroup add the control to
 * its group's list, and SetGroup and the destructor take it out again. SetSelected updates the
 * selected state bit, deselects the other members of the group when this one becomes selected, and
 * sends "selectchanged". Activate turns a click into a SetSelected call. Painting uses the
 * selected look while selected and otherwise the button's own images.
 */
#include "skinui/controls/OptionUI.h"

#include "skinui/core/AttributeValues.h"

namespace SkinUI {

COptionUI::~COptionUI()
{
    // Leaves the group's list so that the manager keeps no pointer to the destroyed option.
    if (!m_group.empty() && m_manager) m_manager->RemoveOptionGroup(m_group, this);
}

void* COptionUI::FindInterface(std::wstring_view name)
{
    if (name == L"Option") return this;
    return CButtonUI::FindInterface(name);
}

void COptionUI::SetManager(IUIManager* manager, CControlUI* parent, bool init)
{
    CButtonUI::SetManager(manager, parent, init);
    // The option joins its group only when init is true; a call with init false leaves the group
    // lists as they are.
    if (init && !m_group.empty() && m_manager) m_manager->AddOptionGroup(m_group, this);
}

void COptionUI::SetGroup(std::wstring_view group)
{
    if (group == m_group) return;
    if (!m_group.empty() && m_manager) m_manager->RemoveOptionGroup(m_group, this);
    m_group = group;
    if (!m_group.empty() && m_manager) m_manager->AddOptionGroup(m_group, this);
    // Flipping m_selected first gets past SetSelected's early return, so the state bit is applied
    // again and a selected option deselects the other members of its new group, all without a
    // notification.
    const bool selected = m_selected;
    m_selected = !selected;
    SetSelected(selected, false);
}

void COptionUI::SetSelected(bool selected, bool notify)
{
    // Setting the current state again does nothing, so no duplicate "selectchanged" is sent.
    if (m_selected == selected) return;
    m_selected = selected;
    if (m_selected) m_buttonState |= UISTATE_SELECTED;
    else m_buttonState &= ~UISTATE_SELECTED;
    if (m_manager) {
        if (!m_group.empty()) {
            // Inside a group only a selection notifies. The deselected members get the same notify
            // flag but send nothing, because their own m_selected is false.
            if (m_selected) {
                if (const auto* members = m_manager->GetOptionGroup(m_group)) {
                    // Copy: deselecting a member must not disturb the walk.
                    const std::vector<CControlUI*> others = *members;
                    for (CControlUI* other : others)
                        if (other != this)
                            if (auto* option = dynamic_cast<COptionUI*>(other)) option->SetSelected(false, notify);
                }
                if (notify) m_manager->SendNotification(this, L"selectchanged");
            }
        } else if (notify) {
            // An option without a group notifies on both selection and deselection.
            m_manager->SendNotification(this, L"selectchanged");
        }
    }
    Invalidate();
}

bool COptionUI::Activate()
{
    if (!CButtonUI::Activate()) return false;
    // A grouped option can only be switched on by activation, never off; an option without a group
    // flips each time.
    if (!m_group.empty()) SetSelected(true);
    else SetSelected(!m_selected);
    return true;
}

void COptionUI::PaintStatusImage(CRenderCanvas& canvas)
{
    if (m_selected) {
        // Refreshes the state bits so that the hot check below sees the current hover state.
        RefreshStateBits();
        bool drawn = false;
        if ((m_buttonState & UISTATE_HOT) && !m_selectedHotImage.IsEmpty())
            drawn = DrawImage(canvas, m_selectedHotImage);
        if (!drawn && !m_selectedImage.IsEmpty()) drawn = DrawImage(canvas, m_selectedImage);
        // Fallback order: the selected-hot image while hot, then the selected image, then the
        // selected background colour, where 0 means none.
        if (!drawn && m_selectedBkColor) {
            canvas.FillRect(m_rcPaint, m_selectedBkColor);
            drawn = true;
        }
        if (drawn) {
            // The fore image is drawn only over a selected look; every other case falls through to
            // the button's images.
            if (!m_foreImage.IsEmpty()) DrawImage(canvas, m_foreImage);
            return;
        }
    }
    PaintButtonImages(canvas, UISTATE_PUSHED);
}

void COptionUI::PaintText(CRenderCanvas& canvas)
{
    // An unselected option passes 0, the same value that an unset selected text colour gives.
    PaintButtonText(canvas, UISTATE_PUSHED, m_selected ? m_selectedTextColor : 0);
}

void COptionUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    // With no manager yet, SetGroup only stores the name, and SetManager registers it later.
    if (name == L"group") SetGroup(value);
    else if (name == L"selected") SetSelected(ParseFlag(value));
    else if (name == L"selectedimage") SetImage(m_selectedImage, value);
    else if (name == L"selectedhotimage") SetImage(m_selectedHotImage, value);
    else if (name == L"foreimage") SetForeImage(value);
    else if (name == L"selectedbkcolor") m_selectedBkColor = ParseColor(value);
    else if (name == L"selectedtextcolor") m_selectedTextColor = ParseColor(value);
    else CButtonUI::SetAttribute(name, value);
}

}  // namespace SkinUI
