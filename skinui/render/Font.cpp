/*
 * Builds fonts: copies the style, cuts the face to 31 characters, takes a serial from an atomic
 * counter, and has the text engine create the font and fill in ascent and descent.
 */
#include "skinui/render/Font.h"

#include "skinui/render/TextEngine.h"

#include <atomic>

namespace SkinUI {
namespace {
// Starts at 1, so the first font's serial is 1.
std::atomic<uint64_t> g_nextSerial{1};
}

std::unique_ptr<CFont> CFont::Create(const FontStyle& style)
{
    std::unique_ptr<CFont> font(new CFont());
    font->m_style = style;
    if (font->m_style.face.size() > 31) font->m_style.face.resize(31);
    font->m_serial = g_nextSerial++;
    font->m_engine = TextEngine::NewFont(font->m_style, font->m_ascent, font->m_descent);
    return font;
}

CFont::~CFont() { TextEngine::FreeFont(m_engine); }

uintptr_t CFont::NativeEditHandle() const { return TextEngine::NativeEditFont(*this); }

}  // namespace SkinUI
