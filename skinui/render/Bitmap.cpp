/*
 * Wraps a cairo ARGB32 image surface whose premultiplied pixels callers read and write directly by
 * row, flushing before and marking dirty after so cairo sees the changes. Each bitmap takes a
 * serial from an atomic counter, which keys the pattern cache entries dropped when it is
 * destroyed, and WritePng converts the pixels to straight-alpha PNG through stb.
 */
#include "skinui/render/Bitmap.h"

#include "platform/File.h"
#include "skinui/render/PartPatternCache.h"

#include <cairo.h>
#include <stb_image_write.h>

#include <atomic>
#include <string>
#include <vector>

namespace SkinUI {
namespace {
std::atomic<uint64_t> g_nextBitmapSerial{1};
}

std::unique_ptr<CBitmap> CBitmap::Create(int width, int height)
{
    // Limits are checked before cairo allocates; the product is taken in 64 bits so two sides
    // within kMaxSide cannot overflow int.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || int64_t{width} * height > kMaxPixels)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // cairo returns an error surface rather than null on failure, and that object must still be
    // destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::unique_ptr<CBitmap>(new CBitmap(surface, width, height));
}

CBitmap::CBitmap(cairo_surface_t* surface, int width, int height)
    : m_surface(surface),
      m_width(width),
      m_height(height),
      m_stride(cairo_image_surface_get_stride(surface)),
      m_serial(g_nextBitmapSerial++)
{
    Clear();
}

CBitmap::~CBitmap()
{
    // Cached patterns hold references to the pixels; they go with the bitmap.
    PartPatternCache::ForgetBitmap(m_serial);
    cairo_surface_destroy(m_surface);
}

uint32_t* CBitmap::Row(int y)
{
    // Rows are stride bytes apart, which cairo may make wider than width * 4; the offset is
    // computed in ptrdiff_t so tall bitmaps do not overflow int.
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_surface) + ptrdiff_t{y} * m_stride);
}

const uint32_t* CBitmap::Row(int y) const
{
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(m_surface) + ptrdiff_t{y} * m_stride);
}

void CBitmap::Clear(uint32_t value)
{
    // cairo requires a flush before its pixels are touched directly and mark_dirty afterwards, or
    // its own view of the buffer can disagree with it.
    cairo_surface_flush(m_surface);
    for (int y = 0; y < m_height; ++y) {
        uint32_t* row = Row(y);
        for (int x = 0; x < m_width; ++x) row[x] = value;
    }
    MarkDirty();
}

void CBitmap::MarkDirty() { cairo_surface_mark_dirty(m_surface); }

bool CBitmap::WritePng(const std::wstring& path) const
{
    // PNG holds straight alpha: undo the premultiplication, rounding to the
    // nearest value. Written by stb, as images are read, on every target.
    cairo_surface_flush(m_surface);
    std::vector<unsigned char> rgba(size_t(m_width) * size_t(m_height) * 4);
    unsigned char* out = rgba.data();
    for (int y = 0; y < m_height; ++y) {
        const uint32_t* row = Row(y);
        for (int x = 0; x < m_width; ++x, out += 4) {
            const uint32_t p = row[x];
            const unsigned a = p >> 24;
            // Example: alpha 128 with a stored 64 gives (64 * 255 + 64) / 128 = 128; a fully
            // transparent pixel becomes black.
            auto straight = [a](unsigned c) { return a ? (c * 255 + a / 2) / a : 0u; };
            // ARGB32 is one native-endian word with alpha in the top byte, then red, green and
            // blue, so shifts read the channels on any byte order.
            out[0] = static_cast<unsigned char>(straight((p >> 16) & 0xFF));
            out[1] = static_cast<unsigned char>(straight((p >> 8) & 0xFF));
            out[2] = static_cast<unsigned char>(straight(p & 0xFF));
            out[3] = static_cast<unsigned char>(a);
        }
    }
    // Encoded in memory and written through the platform's file, whose wide
    // path reaches any folder name.
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
    };
    if (!stbi_write_png_to_func(append, &png, m_width, m_height, 4, rgba.data(), m_width * 4)) return false;
    platform::File file;
    return file.Open(path, platform::File::Mode::Truncate) && file.Write(png.data(), png.size());
}

}  // namespace SkinUI
