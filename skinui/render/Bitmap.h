#pragma once
// A 32-bit premultiplied ARGB bitmap, top-down rows of native-endian
// 0xAARRGGBB pixels (blue, green, red, alpha in memory on little-endian):
// a cairo image surface. Owned by value through unique_ptr; used on one thread.
#include <cstdint>
#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace SkinUI {

class CBitmap {
public:
    // Largest side and pixel count accepted; larger requests are refused
    // rather than allocated (they come from untrusted image headers).
    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = int64_t{16} * 1024 * 1024;

    // Cleared to transparent black. Null for a non-positive or too large size
    // or when memory runs out.
    [[nodiscard]] static std::unique_ptr<CBitmap> Create(int width, int height);
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return m_stride; }  // bytes per row
    uint32_t* Row(int y);
    const uint32_t* Row(int y) const;
    uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
    void SetPixel(int x, int y, uint32_t value) { Row(y)[x] = value; }
    void Clear(uint32_t value = 0);

    // Call after writing pixels directly, before drawing the bitmap again.
    void MarkDirty();
    cairo_surface_t* Surface() const { return m_surface; }
    // Unique for the process lifetime (addresses are reused, serials are not).
    uint64_t Serial() const { return m_serial; }

    // Writes a PNG file. False when the file cannot be written.
    [[nodiscard]] bool WritePng(const std::wstring& path) const;

private:
    CBitmap(cairo_surface_t* surface, int width, int height);
    cairo_surface_t* m_surface;
    int m_width;
    int m_height;
    int m_stride;
    uint64_t m_serial;
};

}  // namespace SkinUI
