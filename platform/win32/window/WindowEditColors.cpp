// The system edit's colours: set on its device context, the background
// also as the brush it fills with (one per colour, kept for the process).
#include "platform/win32/window/WindowRecord.h"

#include <map>
#include <mutex>

namespace platform {

namespace {

COLORREF ToColorRef(uint32_t argb) {
    // A translucent colour is shown over white: an edit has no backdrop.
    const uint32_t a = argb >> 24;
    auto over = [a](uint32_t c) { return static_cast<BYTE>((c * a + 255 * (255 - a) + 127) / 255); };
    return RGB(over((argb >> 16) & 0xFF), over((argb >> 8) & 0xFF), over(argb & 0xFF));
}

uint32_t FromColorRef(COLORREF c) {
    return 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}

HBRUSH BrushFor(COLORREF colour) {
    static std::mutex lock;
    static std::map<COLORREF, HBRUSH> brushes;
    std::lock_guard<std::mutex> hold(lock);
    HBRUSH& brush = brushes[colour];
    if (!brush) brush = CreateSolidBrush(colour);
    return brush;
}

}  // namespace

EditColors DefaultEditColors(uintptr_t) {
    return {FromColorRef(GetSysColor(COLOR_WINDOWTEXT)), FromColorRef(GetSysColor(COLOR_WINDOW))};
}

intptr_t AnswerEditColors(uintptr_t context, const EditColors& colors) {
    HDC dc = reinterpret_cast<HDC>(context);
    const COLORREF background = ToColorRef(colors.background);
    if (dc) {
        SetTextColor(dc, ToColorRef(colors.text));
        SetBkColor(dc, background);
        SetBkMode(dc, OPAQUE);
    }
    return reinterpret_cast<intptr_t>(BrushFor(background));
}

}  // namespace platform
