// The native edit's colours on this window manager: the edit hands its
// parent a pointer to its colours, which the answer fills in.
#include "platform/Window.h"

namespace platform {

EditColors DefaultEditColors(uintptr_t context) {
    const auto* colors = reinterpret_cast<const EditColors*>(context);
    return colors ? *colors : EditColors{};
}

intptr_t AnswerEditColors(uintptr_t context, const EditColors& colors) {
    if (auto* target = reinterpret_cast<EditColors*>(context)) *target = colors;
    return 1;
}

}  // namespace platform
