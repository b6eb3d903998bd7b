#pragma once
// The frame stepping shared by the image-sequence label and button: a
// numbered series of images named by a pattern with one integer
// placeholder ("res\\anim\\%.3d.png"), advanced by a control timer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

struct SequenceAnimation {
    static constexpr unsigned kTimerId = 2100;

    std::wstring pattern;
    uint32_t count = 0;  // 0: no end
    int span = 30;       // timer interval, ms
    bool autoStart = false;
    bool loop = true;
    bool forward = true;
    bool reverseAtEnd = false;
    uint32_t current = 0;  // the next frame to show

    // Applies one of the animation's attributes; false for other names.
    bool SetAttribute(std::wstring_view name, std::wstring_view value);

    struct Step {
        std::optional<std::wstring> image;  // the frame to show now
        bool stopTimer = false;             // the sequence has ended
    };
    // One timer tick.
    Step Tick();

    // The pattern with `frame` in its placeholder; nullopt when the pattern
    // is not one integer placeholder among literal text (a skin must not be
    // able to hand the formatter a string or pointer conversion).
    static std::optional<std::wstring> FormatFrame(std::wstring_view pattern, uint32_t frame);
};

}  // namespace ui
