#include "platform/Display.h"

#include <dlfcn.h>

#include <cstdlib>

namespace platform {
namespace {

// The few libX11 entry points needed, resolved by name so that the library
// is optional at run time.
using OpenDisplayFn = void* (*)(const char*);
using CloseDisplayFn = int (*)(void*);
using DefaultScreenFn = int (*)(void*);
using DisplaySizeFn = int (*)(void*, int);

}  // namespace

ScreenSize GetPrimaryScreenSize() {
    ScreenSize size;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return size;
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return size;
    auto open = reinterpret_cast<OpenDisplayFn>(dlsym(lib, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplayFn>(dlsym(lib, "XCloseDisplay"));
    auto screen = reinterpret_cast<DefaultScreenFn>(dlsym(lib, "XDefaultScreen"));
    auto width = reinterpret_cast<DisplaySizeFn>(dlsym(lib, "XDisplayWidth"));
    auto height = reinterpret_cast<DisplaySizeFn>(dlsym(lib, "XDisplayHeight"));
    if (open && close && screen && width && height) {
        if (void* display = open(name)) {
            const int s = screen(display);
            size.width = width(display, s);
            size.height = height(display, s);
            close(display);
        }
    }
    // Left loaded for the life of the process, as a linked library would be.
    return size;
}

}  // namespace platform
