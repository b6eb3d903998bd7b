#pragma once
// An image-sequence control over a framework control class: the animation's
// attributes, its timer (id 2100) started at initialisation when auto start
// is on, and on every timer tick the next frame set as the background image.
// Used by CSequenceLabelUI and CSequenceButtonUI; UI thread only.
#include "skinui/core/UIEvent.h"
#include "ui/SequenceAnimation.h"

#include <string>
#include <string_view>

namespace ui {

template <class Base>
class CSequenceControl : public Base {
public:
    ~CSequenceControl() override
    {
        if (this->m_manager) this->m_manager->KillTimer(this, SequenceAnimation::kTimerId);
    }

    void SetSequencePattern(std::wstring_view pattern) { m_animation.pattern = pattern; }
    const std::wstring& GetSequencePattern() const { return m_animation.pattern; }
    void SetSequenceCount(uint32_t count) { m_animation.count = count; }
    uint32_t GetSequenceCount() const { return m_animation.count; }
    void SetSequenceSpan(int span) { m_animation.span = span; }
    int GetSequenceSpan() const { return m_animation.span; }
    const SequenceAnimation& Animation() const { return m_animation; }

    // From the first frame, with the current span (a running timer is set again).
    void Start()
    {
        m_animation.current = 0;
        if (!this->m_manager) return;
        this->m_manager->KillTimer(this, SequenceAnimation::kTimerId);
        this->m_manager->SetTimer(this, SequenceAnimation::kTimerId, SpanMs());
    }

    void SetAttribute(std::wstring_view name, std::wstring_view value) override
    {
        if (!m_animation.SetAttribute(name, value)) Base::SetAttribute(name, value);
    }

    void DoInit() override
    {
        Base::DoInit();
        if (m_animation.autoStart && this->m_manager)
            this->m_manager->SetTimer(this, SequenceAnimation::kTimerId, SpanMs());
    }

    void DoEvent(SkinUI::TEventUI& event) override
    {
        const bool timer = event.type == SkinUI::UIEVENT_TIMER;
        Base::DoEvent(event);
        if (!timer) return;
        const SequenceAnimation::Step step = m_animation.Tick();
        if (step.stopTimer && this->m_manager) this->m_manager->KillTimer(this, SequenceAnimation::kTimerId);
        if (step.image) {
            this->SetBkImage(*step.image);
            this->Invalidate();
        }
    }

protected:
    CSequenceControl(int span, bool reverseAtEnd)
    {
        m_animation.span = span;
        m_animation.reverseAtEnd = reverseAtEnd;
    }

private:
    unsigned SpanMs() const { return m_animation.span > 0 ? static_cast<unsigned>(m_animation.span) : 0u; }

    SequenceAnimation m_animation;
};

}  // namespace ui
