#pragma once
// One event of the download-install chain as the main window receives it:
// made on the worker that produced it, handled and freed on the window thread.
#include <cstdint>
#include <string>

namespace ui {

struct InstallerEvent {
    int32_t code = 0;
    double value = 0.0;
    std::wstring text;
};

}  // namespace ui
