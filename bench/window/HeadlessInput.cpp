/*
 * An input driver that forwards pointer moves, left-button changes and clicks to
 * platform::headless injection, and reads pixels back from the window's own captured image.
 * MakeInjectedInput wraps it with a description string that Method() returns, and
 * MakeHeadlessInput supplies the headless description.
 */
#include "InputDriver.h"

#include "platform/HeadlessScreen.h"

namespace {

class InjectedInput : public IInputDriver {
public:
    explicit InjectedInput(std::string method) : m_method(std::move(method)) {}
    std::string Method() const override { return m_method; }
    bool MoveTo(int x, int y) override { return platform::headless::InjectMouseMove(x, y); }
    bool LeftButton(bool down) override { return platform::headless::InjectMouseButton(1, down); }
    bool Click(int x, int y) override { return platform::headless::Click(x, y); }
    // The window's own presented image rather than the whole screen: a
    // screen capture composites every window and would leave the caches cold
    // for the next timed step.
    std::vector<uint32_t> Grab(platform::WindowHandle window, const platform::WinRect& area) override
    {
        const platform::headless::Image image = platform::headless::CaptureWindow(window);
        const platform::WinRect at = platform::GetWindowRectangle(window);
        std::vector<uint32_t> out;
        // The area is in screen coordinates, so the window's top-left is subtracted to index the
        // image: for a window at (100, 50), an area left edge of 110 starts at image column 10.
        // Pixels that fall outside the image are skipped, so the result is row by row and may be
        // shorter than the area, or empty.
        for (int y = area.top - at.top; y < area.bottom - at.top; ++y)
            for (int x = area.left - at.left; x < area.right - at.left; ++x)
                if (x >= 0 && y >= 0 && x < image.width && y < image.height) out.push_back(image.At(x, y));
        return out;
    }

private:
    std::string m_method;
};

}  // namespace

std::unique_ptr<IInputDriver> MakeInjectedInput(std::string method)
{
    return std::make_unique<InjectedInput>(std::move(method));
}

std::unique_ptr<IInputDriver> MakeHeadlessInput()
{
    return MakeInjectedInput(
        "platform::headless injection from the window's own thread, picked up by its next message read");
}
