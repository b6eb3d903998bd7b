#pragma once
// The primary screen, as the system metrics SM_CXSCREEN / SM_CYSCREEN give it.
namespace platform {

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// On Linux: the default screen of the X display named by $DISPLAY, queried
// through libX11 loaded at run time (so a headless machine needs no X
// libraries). When no display can be queried the answer is 0 x 0, which is
// also what the Windows metrics report on failure.
ScreenSize GetPrimaryScreenSize();

}  // namespace platform
