#include "platform/sdl/X11StaleWindowErrors.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>

namespace platform::sdl {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandlerFn = ErrorHandler (*)(ErrorHandler);

std::atomic<ErrorHandler> g_previous{nullptr};

int DropGoneWindowErrors(Display* display, XErrorEvent* error) {
    if (error && error->error_code == BadWindow) return 0;
    const ErrorHandler previous = g_previous.load();
    return previous ? previous(display, error) : 0;
}

}  // namespace

void IgnoreErrorsForGoneWindows() {
    // SDL loads the X library itself; only a library already loaded is
    // taken, so a Wayland session loads nothing for this.
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return;
    auto setHandler = reinterpret_cast<SetErrorHandlerFn>(dlsym(library, "XSetErrorHandler"));
    if (setHandler) {
        const ErrorHandler previous = setHandler(&DropGoneWindowErrors);
        // Installed again on a later open: keep the handler before ours.
        if (previous != &DropGoneWindowErrors) g_previous = previous;
    }
    dlclose(library);  // only drops the reference taken here
}

}  // namespace platform::sdl
