#pragma once
// The tests' own connection to the X server: it looks at the screen as a
// user would (where windows are, what pixels they show, what they tell the
// window manager) and does what a window manager would (move, resize,
// focus, ask to close), and it hears the move and resize requests that
// windows send to the window manager. Xlib stays inside the .cpp file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sdltest {

class XDesktop {
public:
    using XWindow = unsigned long;

    static std::unique_ptr<XDesktop> Connect(const std::string& display);
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    // The top-level window with this title (UTF-8); 0 when there is none.
    XWindow FindWindow(const std::string& title);
    struct Placement {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool mapped = false;
    };
    bool GetPlacement(XWindow window, Placement& out);
    // The screen's colour at a point, 0xRRGGBB.
    uint32_t PixelAt(int x, int y);

    // A fingerprint of the pointer's current image (size, hot spot and
    // pixels); 0 when the server cannot tell.
    uint64_t CursorFingerprint();

    // Window properties; empty when absent.
    std::string Utf8Property(XWindow window, const char* name);
    std::vector<long> CardinalProperty(XWindow window, const char* name);
    std::vector<std::string> AtomProperty(XWindow window, const char* name);
    XWindow TransientFor(XWindow window);
    // The size limits the window asks the window manager to keep (0: none).
    struct SizeLimits {
        int minWidth = 0;
        int minHeight = 0;
        int maxWidth = 0;
        int maxHeight = 0;
    };
    SizeLimits SizeHints(XWindow window);

    // As a window manager would.
    void Move(XWindow window, int x, int y);
    void Resize(XWindow window, int width, int height);
    void Focus(XWindow window);
    void RequestClose(XWindow window);

    // _NET_WM_MOVERESIZE requests sent since the last call. direction:
    // 0-7 the sizing edges clockwise from top-left, 8 move.
    struct MoveResizeRequest {
        XWindow window = 0;
        int x = 0;  // screen point of the press
        int y = 0;
        int direction = -1;
    };
    std::vector<MoveResizeRequest> TakeMoveResizeRequests();

private:
    XDesktop() = default;
    void* m_display = nullptr;  // Display*
};

}  // namespace sdltest
