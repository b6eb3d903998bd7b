#pragma once
// A control with an ordered list of owned children, an inset, a gap between
// children and child alignments. Its own placement puts every visible,
// non-floating child over the whole inner rectangle; the layouts override it.
#include "skinui/core/ControlUI.h"
#include "skinui/core/IContainerUI.h"

#include <vector>

namespace SkinUI {

enum ChildAlign : unsigned {
    kAlignLeft = 0,
    kAlignCenter = 1,
    kAlignRight = 2,
    kAlignTop = 0,
    kAlignVCenter = 4,
    kAlignBottom = 8,
};

class CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI() = default;
    ~CContainerUI() override;

    std::wstring_view GetClass() const override { return L"Container"; }
    void* FindInterface(std::wstring_view name) override;

    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;

    const UIRect& GetInset() const { return m_rcInset; }
    void SetInset(const UIRect& inset);
    int GetChildPadding() const { return m_childPadding; }
    void SetChildPadding(int padding);
    unsigned GetChildAlign() const { return m_childAlign; }
    unsigned GetChildVAlign() const { return m_childVAlign; }
    bool IsMouseChildEnabled() const { return m_mouseChildEnabled; }
    void SetMouseChildEnabled(bool enabled = true) { m_mouseChildEnabled = enabled; }

    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetManager(IUIManager* manager, CControlUI* parent, bool init = true) override;
    void SetPos(UIRect rc, bool invalidate = true) override;
    void Move(int dx, int dy, bool invalidate = true) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    CControlUI* FindControl(const FindControlProc& proc, void* data, unsigned flags) override;
    bool DoPaint(CRenderCanvas& canvas, const UIRect& paint, CControlUI* stop) override;
    void DoEvent(TEventUI& event) override;

    // Places floating child `index` from its fixed position, size and float
    // ratios relative to this container.
    virtual void SetFloatPos(int index);

protected:
    // Item rectangle less the inset.
    UIRect InnerRect() const;

    enum class LineAxis { Horizontal, Vertical };
    // The linear layouts' placement, one implementation for both axes: in-flow
    // children follow each other along `axis` (separated by the child
    // padding), sized children keep their clamped estimate, the others share
    // the free length equally (the last takes the rounding remainder) and are
    // aligned across the line by "childvalign" (horizontal) or "childalign"
    // (vertical). Floating children are placed by SetFloatPos. Returns the
    // length the in-flow children took along the axis, gaps included.
    int PlaceInLine(LineAxis axis);

    std::vector<CControlUI*> m_items;  // owned
    UIRect m_rcInset;
    int m_childPadding = 0;
    unsigned m_childAlign = kAlignLeft;
    unsigned m_childVAlign = kAlignTop;
    bool m_mouseChildEnabled = true;

private:
    // Places the visible floating children and hands each visible in-flow
    // child, in order, to `placeInFlow`.
    template <class PlaceInFlow>
    void PlaceChildren(PlaceInFlow&& placeInFlow);
};

}  // namespace SkinUI
