#pragma once
// The system's own text drawing (Windows: GDI), for the UI framework's
// Windows text half: fonts by face and pixel height, their line metrics,
// measuring, per-character extents, and drawn coverage that the caller
// composites itself. Flags are the system's DrawText values. Implemented by
// the Windows build only; the Linux build draws its text with Pango. Fonts
// are used on the thread that made them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SystemFontRequest {
    std::wstring face;                        // tried first; at most 31 characters are used
    std::vector<std::wstring> fallbackFaces;  // tried in order when the face is not installed
    int pixelHeight = 12;                     // character height
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// An opaque system font, owned by whoever created it.
struct SystemFont;

// Never null: without the faces the system's default font is used.
// Ascent and descent are in whole pixels (0 when the system gives none).
SystemFont* CreateSystemFont(const SystemFontRequest& request, int& ascent, int& descent);
void DestroySystemFont(SystemFont* font);
// The system's handle of the font, as a system edit takes it with
// WM_SETFONT; valid while the font lives.
uintptr_t SystemFontHandle(const SystemFont* font);

// Width and height of `text` laid out with `flags`, in a box `width` wide
// (word breaking, ellipsis) or unbounded when width < 0.
struct SystemTextSize {
    int cx = 0;
    int cy = 0;
};
SystemTextSize MeasureSystemText(const SystemFont* font, std::wstring_view text, int width, unsigned flags);

// Draws `text` with `flags` in the box (left, top, right, bottom) of a
// scratch area `width` x `height` and writes its coverage (0..255, one byte
// per pixel) into `coverage`, whose rows are `stride` bytes apart: the
// caller's own mask, so a repaint copies nothing more. False when the system
// could not draw it or the text left no ink.
bool DrawSystemTextCoverage(const SystemFont* font, std::wstring_view text, const int box[4], unsigned flags, int width,
                            int height, uint8_t* coverage, size_t stride);

// extents[i]: width of the first i + 1 characters drawn on one line. False
// when the system could not measure them.
bool SystemTextExtents(const SystemFont* font, std::wstring_view text, std::vector<int>& extents);

}  // namespace platform
