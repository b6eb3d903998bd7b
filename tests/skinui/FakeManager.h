/*
 * Implements the manager interface with no window, so controls and layouts can be driven alone in
 * tests. Each call that would reach a window is instead appended to a public vector, counted, or
 * stored in a map, and the test reads these back after acting on a control. Timers, focus and
 * option groups are kept as plain state, so set and kill, or add and remove, pairs can be checked
 * against each other. Images come only from the images map, and every font request gets the one
 * font created with size 12.
 */
#pragma once
// A manager for controls without any window: records what controls ask of
// it, so core and controls are tested on their own.
#include "skinui/core/ControlUI.h"
#include "skinui/core/IUIManager.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SkinUITest {

class FakeManager : public SkinUI::IUIManager {
public:
    // One record per SendNotification call; the two trailing bool arguments are not kept.
    struct Sent {
        std::wstring type;
        SkinUI::CControlUI* sender;
        uintptr_t wParam;
        intptr_t lParam;
    };
    std::vector<Sent> sent;
    std::vector<SkinUI::UIRect> invalidated;
    int layoutRequests = 0;
    int tabOrderInvalidations = 0;
    SkinUI::CControlUI* focus = nullptr;
    std::map<std::wstring, std::vector<SkinUI::CControlUI*>> groups;
    // The unique_ptr keeps each TImageInfo at a fixed address, so a pointer handed out by
    // GetImageEx stays valid when more images are added.
    std::map<std::wstring, std::unique_ptr<SkinUI::TImageInfo>> images;  // by name
    std::unique_ptr<SkinUI::CFont> font = SkinUI::CFont::Create({L"", 12});

    void Invalidate(const SkinUI::UIRect& rect) override { invalidated.push_back(rect); }
    void NeedUpdate() override { ++layoutRequests; }
    void InvalidateTabOrder() override { ++tabOrderInvalidations; }
    const SkinUI::CFont* GetFont(int) override { return font.get(); }
    const SkinUI::CFont* GetDefaultFont() override { return font.get(); }
    // Looks up by name only; the second string and the colour are ignored, and an unknown name
    // gives null.
    const SkinUI::TImageInfo* GetImageEx(const std::wstring& name, const std::wstring&, SkinUI::UIColor) override
    {
        auto it = images.find(name);
        return it == images.end() ? nullptr : it->second.get();
    }
    SkinUI::UIColor GetDefaultFontColor() const override { return 0xFF000000; }
    SkinUI::UIColor GetDefaultDisabledColor() const override { return 0xFFA7A6AA; }
    void SendNotification(SkinUI::CControlUI* sender, std::wstring_view type, uintptr_t wParam, intptr_t lParam, bool,
                          bool) override
    {
        sent.push_back({std::wstring(type), sender, wParam, lParam});
    }
    // Live timers: (control, id) -> interval.
    std::map<std::pair<SkinUI::CControlUI*, unsigned>, unsigned> timers;
    // emplace refuses a key already present, so a second SetTimer for the same (control, id)
    // returns false and keeps the first interval.
    bool SetTimer(SkinUI::CControlUI* control, unsigned id, unsigned elapseMs) override
    {
        return timers.emplace(std::make_pair(control, id), elapseMs).second;
    }
    bool KillTimer(SkinUI::CControlUI* control, unsigned id) override
    {
        // True only if that exact (control, id) pair was live.
        return timers.erase(std::make_pair(control, id)) > 0;
    }
    void KillTimer(SkinUI::CControlUI* control) override
    {
        // Drops every timer of the control, whatever its id.
        std::erase_if(timers, [control](const auto& t) { return t.first.first == control; });
    }
    void SetFocus(SkinUI::CControlUI* control, bool) override { focus = control; }
    SkinUI::CControlUI* GetFocus() const override { return focus; }
    std::vector<SkinUI::UICursor> cursors;  // in the order asked for
    void SetCursor(SkinUI::UICursor cursor) override { cursors.push_back(cursor); }
    bool RenameControl(SkinUI::CControlUI*, const std::wstring&, const std::wstring&) override { return true; }
    void AddOptionGroup(const std::wstring& group, SkinUI::CControlUI* control) override
    {
        groups[group].push_back(control);
    }
    void RemoveOptionGroup(const std::wstring& group, SkinUI::CControlUI* control) override
    {
        // operator[] creates the group if it is missing, so removing from an unknown group leaves
        // an empty entry that GetOptionGroup then returns as non-null.
        std::erase(groups[group], control);
    }
    const std::vector<SkinUI::CControlUI*>* GetOptionGroup(const std::wstring& group) override
    {
        auto it = groups.find(group);
        return it == groups.end() ? nullptr : &it->second;
    }
    void ReapObjects(SkinUI::CControlUI* control) override
    {
        // Only clears the focus when it names the reaped control; other state is left as it is.
        if (focus == control) focus = nullptr;
    }
};

}  // namespace SkinUITest
