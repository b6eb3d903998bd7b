/*
 * A test-side Xlib client that looks at the X server the way a desktop would. It finds top-level
 * windows by title and reads their geometry, root pixels, cursor image and properties. It can also
 * act on windows by moving, resizing, focusing and asking them to close. Connect installs a
 * process-wide error handler that ignores errors and selects SubstructureNotify on the root, so
 * client messages sent to the root are queued on this connection. TakeMoveResizeRequests later
 * drains that queue. Methods that change things call XSync, so the server has processed the change
 * before they return.
 */
#include "XDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

namespace sdltest {
namespace {

// Windows may vanish between a look-up and a query; such errors are
// answers, not failures.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

Display* Dpy(void* display) { return static_cast<Display*>(display); }

}  // namespace

// Returns nullptr when the display cannot be opened. The error handler is process-wide and
// replaces any earlier one, so every later Xlib error in the process is dropped silently.
std::unique_ptr<XDesktop> XDesktop::Connect(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return nullptr;
    XSetErrorHandler(IgnoreErrors);
    std::unique_ptr<XDesktop> desktop(new XDesktop());
    desktop->m_display = connection;
    // Client messages to the root window are what a window manager hears.
    XSelectInput(connection, DefaultRootWindow(connection), SubstructureNotifyMask);
    // XSync makes the root input selection take effect before the caller goes on.
    XSync(connection, False);
    return desktop;
}

XDesktop::~XDesktop() {
    if (m_display) XCloseDisplay(Dpy(m_display));
}

// Searches only the root's direct children and returns the first whose _NET_WM_NAME, or WM_NAME
// when that is empty, equals the title. Unmapped windows count too. Returns 0 when none matches.
XDesktop::XWindow XDesktop::FindWindow(const std::string& title) {
    Display* d = Dpy(m_display);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
    XWindow found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        std::string name = Utf8Property(children[i], "_NET_WM_NAME");
        if (name.empty()) {
            char* plain = nullptr;
            if (XFetchName(d, children[i], &plain) && plain) {
                name = plain;
                XFree(plain);
            }
        }
        if (name == title) found = children[i];
    }
    if (children) XFree(children);
    return found;
}

// The position comes from translating the window's origin to root coordinates, so it is absolute.
// mapped is true only for IsViewable, which also requires every ancestor to be mapped.
bool XDesktop::GetPlacement(XWindow window, Placement& out) {
    Display* d = Dpy(m_display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, window, &attributes)) return false;
    Window child = 0;
    if (!XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &out.x, &out.y, &child)) return false;
    out.width = attributes.width;
    out.height = attributes.height;
    out.mapped = attributes.map_state == IsViewable;
    return true;
}

// Reads one root pixel. On failure it returns 0xFFFFFFFF, which no 24-bit masked pixel can equal,
// so a failed read never matches an expected colour.
uint32_t XDesktop::PixelAt(int x, int y) {
    Display* d = Dpy(m_display);
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFFu;
    const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return pixel;
}

// Returns 0 when the cursor image cannot be read. The size, hotspot and every pixel feed the hash,
// so two cursors give equal values when all of these match.
uint64_t XDesktop::CursorFingerprint() {
    XFixesCursorImage* image = XFixesGetCursorImage(Dpy(m_display));
    if (!image) return 0;
    // FNV-1a over what makes two cursors look different.
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](uint64_t value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    mix(image->width);
    mix(image->height);
    mix(image->xhot);
    mix(image->yhot);
    for (size_t i = 0; i < static_cast<size_t>(image->width) * image->height; ++i) mix(image->pixels[i]);
    XFree(image);
    return hash;
}

// Reads up to 4096 32-bit units and accepts any 8-bit property whatever its type. A missing or
// non-8-bit property gives an empty string. Passing False to XInternAtom creates the atom if it
// does not exist yet.
std::string XDesktop::Utf8Property(XWindow window, const char* name) {
    Display* d = Dpy(m_display);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 4096, False, AnyPropertyType, &type, &format,
                           &items, &after, &data) == Success &&
        data && format == 8) {
        value.assign(reinterpret_cast<char*>(data), items);
    }
    if (data) XFree(data);
    return value;
}

// Reads 32-bit properties of up to 1 << 20 units. A missing property, or one in any other format,
// gives an empty vector.
std::vector<long> XDesktop::CardinalProperty(XWindow window, const char* name) {
    Display* d = Dpy(m_display);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 1 << 20, False, AnyPropertyType, &type, &format,
                           &items, &after, &data) == Success &&
        data && format == 32) {
        // Format 32 arrives as an array of long, whatever the width of long.
        const long* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + items);
    }
    if (data) XFree(data);
    return values;
}

// Turns each value of a 32-bit property into an atom name. Atoms without a name are skipped, so
// the result can be shorter than the property.
std::vector<std::string> XDesktop::AtomProperty(XWindow window, const char* name) {
    std::vector<std::string> names;
    for (long atom : CardinalProperty(window, name)) {
        char* text = XGetAtomName(Dpy(m_display), static_cast<Atom>(atom));
        if (text) {
            names.emplace_back(text);
            XFree(text);
        }
    }
    return names;
}

// Returns 0 when the window has no WM_TRANSIENT_FOR hint.
XDesktop::XWindow XDesktop::TransientFor(XWindow window) {
    Window owner = 0;
    return XGetTransientForHint(Dpy(m_display), window, &owner) ? owner : 0;
}

// Limits whose flag is absent, or all of them when the window has no hints, keep SizeLimits'
// defaults.
XDesktop::SizeLimits XDesktop::SizeHints(XWindow window) {
    SizeLimits limits;
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(Dpy(m_display), window, &hints, &supplied)) return limits;
    if (hints.flags & PMinSize) {
        limits.minWidth = hints.min_width;
        limits.minHeight = hints.min_height;
    }
    if (hints.flags & PMaxSize) {
        limits.maxWidth = hints.max_width;
        limits.maxHeight = hints.max_height;
    }
    return limits;
}

// Move, Resize and Focus act on the server directly and sync, so the change has been processed
// before the method returns.
void XDesktop::Move(XWindow window, int x, int y) {
    XMoveWindow(Dpy(m_display), window, x, y);
    XSync(Dpy(m_display), False);
}

void XDesktop::Resize(XWindow window, int width, int height) {
    XResizeWindow(Dpy(m_display), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(Dpy(m_display), False);
}

void XDesktop::Focus(XWindow window) {
    XSetInputFocus(Dpy(m_display), window, RevertToParent, CurrentTime);
    XSync(Dpy(m_display), False);
}

// Sends the WM_PROTOCOLS message carrying WM_DELETE_WINDOW to the window itself. With NoEventMask,
// the event goes to the client that created that window.
void XDesktop::RequestClose(XWindow window) {
    Display* d = Dpy(m_display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &event);
    XSync(d, False);
}

// Syncs first so every message already sent to the root is queued. It then drains the whole queue
// and drops events other than _NET_WM_MOVERESIZE, so each call returns only what arrived since the
// last one. data.l carries the x, y and direction of each request.
std::vector<XDesktop::MoveResizeRequest> XDesktop::TakeMoveResizeRequests() {
    Display* d = Dpy(m_display);
    const Atom moveResize = XInternAtom(d, "_NET_WM_MOVERESIZE", False);
    std::vector<MoveResizeRequest> requests;
    XSync(d, False);
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type != ClientMessage || event.xclient.message_type != moveResize) continue;
        MoveResizeRequest request;
        request.window = event.xclient.window;
        request.x = static_cast<int>(event.xclient.data.l[0]);
        request.y = static_cast<int>(event.xclient.data.l[1]);
        request.direction = static_cast<int>(event.xclient.data.l[2]);
        requests.push_back(request);
    }
    return requests;
}

}  // namespace sdltest
