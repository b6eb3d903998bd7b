/*
 * Gives benchmarks a desktop input driver on X11. It loads the XTest client library at run time,
 * opens an X connection of its own, and sends pointer motion and left-button requests that the X
 * server turns into real input events. Open() must succeed before any other method is called,
 * because every call goes through the function pointers and the display it sets up. Grab() reads
 * pixels back from the root window, and RoundTripMicros() measures the median XSync latency on the
 * same connection. A build without the Xlib headers keeps only a factory that reports an error.
 */
#include "InputDriver.h"

#ifdef ZX_BENCH_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>

namespace {

// The XTest client library is loaded at run time: only its run-time package
// (a dependency of the X input tools) is installed, not its headers.
using QueryExtensionFn = Bool (*)(Display*, int*, int*, int*, int*);
using FakeMotionFn = int (*)(Display*, int, int, int, unsigned long);
using FakeButtonFn = int (*)(Display*, unsigned int, Bool, unsigned long);

// Owns the loaded library and the display connection. The destructor releases whichever of the two
// a partly failed Open() left behind.
class XTestInput : public IInputDriver {
public:
    ~XTestInput() override
    {
        // The display is closed before the library is unloaded. After dlclose the stored XTest
        // function pointers must not be called.
        if (m_display) XCloseDisplay(m_display);
        if (m_library) dlclose(m_library);
    }

    bool Open(std::string& error)
    {
        // RTLD_NOW resolves every symbol at load time, so a broken library fails here. RTLD_LOCAL
        // keeps its symbols out of the global namespace.
        m_library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!m_library) {
            error = "libXtst.so.6 cannot be loaded";
            return false;
        }
        auto query = reinterpret_cast<QueryExtensionFn>(dlsym(m_library, "XTestQueryExtension"));
        m_motion = reinterpret_cast<FakeMotionFn>(dlsym(m_library, "XTestFakeMotionEvent"));
        m_button = reinterpret_cast<FakeButtonFn>(dlsym(m_library, "XTestFakeButtonEvent"));
        if (!query || !m_motion || !m_button) {
            error = "libXtst.so.6 lacks the XTest functions";
            return false;
        }
        // A null name makes Xlib use the DISPLAY environment variable.
        m_display = XOpenDisplay(nullptr);
        if (!m_display) {
            error = "no X server at DISPLAY";
            return false;
        }
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        // Only the extension's presence matters here; the version numbers it returns are ignored.
        if (!query(m_display, &eventBase, &errorBase, &major, &minor)) {
            error = "the X server has no XTest extension";
            return false;
        }
        return true;
    }

    std::string Method() const override
    {
        return "XTest requests from a second X connection of the same process, flushed at once; the X server "
               "generates the events and the display reads them from its own connection";
    }
    bool MoveTo(int x, int y) override
    {
        // In XTest, screen -1 means the current screen and a delay of 0 means at once. The request
        // stays buffered until the flush.
        m_motion(m_display, -1, x, y, 0);
        return XFlush(m_display) != 0;
    }
    bool LeftButton(bool down) override
    {
        // X button 1 is the left button.
        m_button(m_display, 1, down ? True : False, 0);
        return XFlush(m_display) != 0;
    }
    bool Click(int x, int y) override
    {
        // Motion, press and release are queued together and sent in one flush, so the server
        // receives them in this order.
        m_motion(m_display, -1, x, y, 0);
        m_button(m_display, 1, True, 0);
        m_button(m_display, 1, False, 0);
        return XFlush(m_display) != 0;
    }
    std::vector<uint32_t> Grab(platform::WindowHandle, const platform::WinRect& area) override
    {
        // The root window shows every mapped window's pixels (no compositor).
        std::vector<uint32_t> out;
        // With AllPlanes and ZPixmap, XGetImage returns full pixel values, read from the root
        // window at the area's offset.
        XImage* image =
            XGetImage(m_display, DefaultRootWindow(m_display), area.left, area.top, static_cast<unsigned>(area.Width()),
                      static_cast<unsigned>(area.Height()), AllPlanes, ZPixmap);
        // When the image cannot be read, the caller gets an empty vector.
        if (!image) return out;
        out.reserve(static_cast<size_t>(area.Width()) * area.Height());
        for (int y = 0; y < area.Height(); ++y)
            for (int x = 0; x < area.Width(); ++x) out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)));
        XDestroyImage(image);
        return out;
    }
    double RoundTripMicros() override
    {
        std::vector<double> samples;
        // An odd count of 101 samples makes the median exactly the element at index 50 after
        // sorting.
        for (int i = 0; i < 101; ++i) {
            const auto start = std::chrono::steady_clock::now();
            XSync(m_display, False);
            samples.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(samples.begin(), samples.end());
        return samples[samples.size() / 2];
    }

private:
    void* m_library = nullptr;
    Display* m_display = nullptr;
    FakeMotionFn m_motion = nullptr;
    FakeButtonFn m_button = nullptr;
};

}  // namespace

std::unique_ptr<IInputDriver> MakeDesktopInput(std::string& error)
{
    auto input = std::make_unique<XTestInput>();
    if (!input->Open(error)) return nullptr;
    return input;
}

#else

std::unique_ptr<IInputDriver> MakeDesktopInput(std::string& error)
{
    error = "built without the Xlib headers";
    return nullptr;
}

#endif
