/*
 * Hands each painting thread cairo patterns over rectangles of bitmaps, created once per bitmap
 * serial, rectangle and extend mode and reused on later paints. Each thread's cache is a
 * thread_local ThreadCache that adds itself to a global registry on first use and removes itself
 * at thread exit. ForgetBitmap and EntriesFor walk the registry under its lock and visit every
 * cache under that cache's own lock. Get takes only the calling thread's lock, so painting threads
 * do not wait on each other.
 */
#include "skinui/render/PartPatternCache.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace SkinUI {
namespace {

class ThreadCache;

// Every thread's cache, so that a bitmap dying on one thread is forgotten by
// all. Lock order: the registry, then a cache.
struct Registry {
    std::mutex lock;
    std::vector<ThreadCache*> caches;
};

Registry& TheRegistry()
{
    // Never destroyed: bitmaps held by static objects die after it would.
    static Registry* registry = new Registry();
    return *registry;
}

class ThreadCache {
public:
    ThreadCache()
    {
        Registry& registry = TheRegistry();
        std::lock_guard guard(registry.lock);
        registry.caches.push_back(this);
    }
    ~ThreadCache()
    {
        {
            Registry& registry = TheRegistry();
            std::lock_guard guard(registry.lock);
            std::erase(registry.caches, this);
        }
        std::lock_guard guard(m_lock);
        Clear();
    }
    ThreadCache(const ThreadCache&) = delete;
    ThreadCache& operator=(const ThreadCache&) = delete;

    cairo_pattern_t* Get(const CBitmap& bitmap, const UIRect& src, bool repeat)
    {
        // The key includes `repeat`, so one rectangle drawn both tiled and stretched holds two
        // patterns.
        const Key key{bitmap.Serial(), src.left, src.top, src.right, src.bottom, repeat};
        std::lock_guard guard(m_lock);
        if (auto it = m_entries.find(key); it != m_entries.end()) return it->second;
        // At kMaxEntries every pattern of this thread is destroyed before the new one is added, so
        // the map never grows past the bound and pointers returned earlier become invalid here.
        if (m_entries.size() >= PartPatternCache::kMaxEntries) Clear();
        cairo_surface_t* part =
            cairo_surface_create_for_rectangle(bitmap.Surface(), src.left, src.top, src.Width(), src.Height());
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
        // The pattern keeps its own reference to the sub-surface, so dropping ours here leaves the
        // pattern usable.
        cairo_surface_destroy(part);
        cairo_pattern_set_extend(pattern, repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
        m_entries.emplace(key, pattern);
        return pattern;
    }

    // Visits the entries of one bitmap; `drop` removes them.
    size_t Forget(uint64_t serial, bool drop)
    {
        std::lock_guard guard(m_lock);
        // Tuples compare field by field, so the key with the lowest rectangle values and false
        // sorts first among this serial's keys; the loop then stops at the first key with another
        // serial.
        const auto first = m_entries.lower_bound(Key{serial, INT_MIN, INT_MIN, INT_MIN, INT_MIN, false});
        auto last = first;
        size_t count = 0;
        for (; last != m_entries.end() && std::get<0>(last->first) == serial; ++last, ++count)
            if (drop) cairo_pattern_destroy(last->second);
        if (drop) m_entries.erase(first, last);
        return count;
    }

private:
    using Key = std::tuple<uint64_t, int, int, int, int, bool>;
    // With m_lock held.
    void Clear()
    {
        for (auto& [key, pattern] : m_entries) cairo_pattern_destroy(pattern);
        m_entries.clear();
    }
    std::mutex m_lock;  // this thread's look-ups against another thread's ForgetBitmap
    std::map<Key, cairo_pattern_t*> m_entries;
};

ThreadCache& ThisThreadsCache()
{
    thread_local ThreadCache cache;
    return cache;
}

size_t ForEachCache(uint64_t serial, bool drop)
{
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    size_t count = 0;
    for (ThreadCache* cache : registry.caches) count += cache->Forget(serial, drop);
    return count;
}

}  // namespace

cairo_pattern_t* PartPatternCache::Get(const CBitmap& bitmap, const UIRect& src, bool repeat)
{
    return ThisThreadsCache().Get(bitmap, src, repeat);
}

void PartPatternCache::ForgetBitmap(uint64_t serial) { (void)ForEachCache(serial, true); }

size_t PartPatternCache::EntriesFor(uint64_t serial) { return ForEachCache(serial, false); }

}  // namespace SkinUI
