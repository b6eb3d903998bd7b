#pragma once
// Patterns over parts of images (nine-patch pieces, sources), kept between
// paints so that a repaint creates none. One cache per painting thread.
// A pattern holds a reference to its bitmap's pixels, so the pixels live as
// long as the entry: a bitmap's entries are dropped from every thread's
// cache when the bitmap is destroyed (CBitmap's destructor calls
// ForgetBitmap), and a cache is emptied whole when it grows past its bound.
#include "skinui/render/Bitmap.h"
#include "skinui/render/Geometry.h"

#include <cstddef>
#include <cstdint>

typedef struct _cairo_pattern cairo_pattern_t;

namespace SkinUI {

class PartPatternCache {
public:
    static constexpr size_t kMaxEntries = 256;

    // The calling thread's pattern for this part of the bitmap, created on
    // first use. Owned by the cache: valid until the bitmap is destroyed or
    // this thread's next Get.
    static cairo_pattern_t* Get(const CBitmap& bitmap, const UIRect& src, bool repeat);
    // Drops the entries of the bitmap with this serial in every thread's
    // cache. Any thread; the bitmap must no longer be drawn anywhere.
    static void ForgetBitmap(uint64_t serial);
    // Entries for this serial in every thread's cache.
    static size_t EntriesFor(uint64_t serial);
};

}  // namespace SkinUI
