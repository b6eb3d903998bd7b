/*
 * Reports the primary screen's width and height, in pixels, from the system metrics.
 */
#include "platform/Display.h"

#include "platform/win32/Win32.h"

namespace platform {

ScreenSize GetPrimaryScreenSize() {
    return ScreenSize{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace platform
