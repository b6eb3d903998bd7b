#pragma once
// A button with a selected state. Options of one group (per window) exclude
// each other; an option without a group toggles on activation.
#include "skinui/controls/ButtonUI.h"

namespace SkinUI {

class COptionUI : public CButtonUI {
public:
    ~COptionUI() override;
    std::wstring_view GetClass() const override { return L"Option"; }
    void* FindInterface(std::wstring_view name) override;
    void SetManager(IUIManager* manager, CControlUI* parent, bool init = true) override;
    bool Activate() override;

    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected, bool notify = true);
    const std::wstring& GetGroup() const { return m_group; }
    void SetGroup(std::wstring_view group);

    void PaintStatusImage(CRenderCanvas& canvas) override;
    void PaintText(CRenderCanvas& canvas) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

protected:
    bool m_selected = false;
    std::wstring m_group;
    TDrawInfo m_selectedImage, m_selectedHotImage;
    UIColor m_selectedBkColor = 0;
    UIColor m_selectedTextColor = 0;
};

}  // namespace SkinUI
