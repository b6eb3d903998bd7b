#pragma once
// A font: face name, pixel height, bold, underline, italic, and its metrics.
// Faces that are not installed (the skins ask for Windows faces) fall back
// to installed CJK faces, so Chinese always has glyphs. The target's text
// engine (TextEngine.h) holds the font itself. Created once per
// registration and kept; used on the UI thread only.
#include <cstdint>
#include <memory>
#include <string>

namespace SkinUI {

struct TextFont;

struct FontStyle {
    std::wstring face;  // at most 31 characters are used
    int size = 12;      // character height in pixels
    bool bold = false;
    bool underline = false;
    bool italic = false;
};

class CFont {
public:
    // Never null: an unusable face still yields the fallback faces.
    [[nodiscard]] static std::unique_ptr<CFont> Create(const FontStyle& style);
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    const FontStyle& Style() const { return m_style; }
    // Line metrics in pixels: height = ascent + descent.
    int Height() const { return m_ascent + m_descent; }
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }

    // Unique for the process lifetime; keys the text layout cache.
    uint64_t Serial() const { return m_serial; }
    // The engine's font, for the render layer's own text code.
    TextFont* Engine() const { return m_engine; }
    // What a native edit window takes with WM_SETFONT to draw in this font
    // (the system's font on Windows, this object on Linux).
    uintptr_t NativeEditHandle() const;

private:
    CFont() = default;
    FontStyle m_style;
    TextFont* m_engine = nullptr;
    int m_ascent = 0;
    int m_descent = 0;
    uint64_t m_serial = 0;
};

}  // namespace SkinUI
