#include "ui/SequenceAnimation.h"

#include "platform/Text.h"
#include "ui/IntegerFormat.h"

namespace ui {
namespace {

// "false" exactly is false; every other value, "False" included, is true.
bool ParseSequenceFlag(std::wstring_view value) { return value != L"false"; }

uint32_t ParseUnsigned(std::wstring_view value)
{
    const std::wstring text(value);
    return static_cast<uint32_t>(std::wcstol(text.c_str(), nullptr, 10));
}

constexpr size_t kNameBufferSize = 260;

}  // namespace

bool SequenceAnimation::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    auto is = [name](std::wstring_view key) { return platform::EqualsNoCase(name, key); };
    if (name == L"sequencebkimage") pattern = value;
    else if (is(L"sequencecount")) count = ParseUnsigned(value);
    else if (is(L"sequencespan")) span = static_cast<int>(ParseUnsigned(value));
    else if (is(L"sequenceloop")) loop = ParseSequenceFlag(value);
    else if (is(L"autostart")) autoStart = ParseSequenceFlag(value);
    else if (is(L"sequenceround")) reverseAtEnd = ParseSequenceFlag(value);
    else return false;
    return true;
}

SequenceAnimation::Step SequenceAnimation::Tick()
{
    if (pattern.empty()) return {};
    // Running back needs a frame before the last; with fewer than two frames
    // the series simply starts again instead of counting below zero.
    const bool reverses = reverseAtEnd && count >= 2;
    if (forward && current > count - 1) {  // unsigned: a count of 0 never ends
        if (reverses) {
            forward = false;
            current = count - 2;
        } else {
            current = 0;
            if (!loop) return {std::nullopt, true};
        }
    }
    if (!forward && current == 0) {
        if (reverses) forward = true;
        current = 0;
        if (!loop) return {std::nullopt, true};
    }
    Step step;
    step.image = FormatFrame(pattern, current);
    current = forward ? current + 1 : current - 1;
    return step;
}

std::optional<std::wstring> SequenceAnimation::FormatFrame(std::wstring_view pattern, uint32_t frame)
{
    auto name = ui::FormatOneInteger(pattern, static_cast<int64_t>(frame));
    // The name is cut to the fixed buffer a frame name is made in.
    if (name && name->size() >= kNameBufferSize) name->resize(kNameBufferSize - 1);
    return name;
}

}  // namespace ui
