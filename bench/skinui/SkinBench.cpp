// Timing of the UI framework's hot paths, medians over runs:
//  - opening (decompressing) the embedded skin archive,
//  - building a 600 x 400 layout with images and Chinese text,
//  - its first layout and paint,
//  - a full repaint, beside a plain copy of the same number of pixels.
// Usage: zx_skinui_bench [RUNS]
#include "AllocationCounter.h"
#include "platform/Resources.h"
#include "skinui/builder/SkinBuilder.h"
#include "skinui/manager/UIManager.h"
#include "skinui/markup/SkinArchive.h"
#include "skinui/markup/SkinSource.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

using namespace SkinUI;
using Clock = std::chrono::steady_clock;

namespace {

// Sorts the samples and takes the element at size/2, the upper middle for even counts. For
// example, 200 runs pick index 100. main keeps runs at 5 or more, so the vector is never empty.
double MedianMicros(int runs, const std::function<void()>& body)
{
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        body();
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void Report(const char* what, double micros) { std::printf("%-52s %10.1f us\n", what, micros); }

bool BenchSkin(const char* label, std::wstring_view resourceType, const wchar_t* layout, int runs)
{
    // The archive is the resource with id 147 of the given type. If it is missing, this skin is
    // skipped and the result is false.
    const auto bytes = platform::FindResource(resourceType, 147);
    if (bytes.empty()) return false;
    std::printf("-- %s: archive %zu bytes, layout %ls\n", label, bytes.size(), layout);
    size_t entries = 0;
    // entries holds the count from the last run. Zero means the archive did not open.
    Report("open + decompress archive", MedianMicros(runs, [&] {
               auto archive = SkinArchive::OpenFromMemory(bytes);
               entries = archive ? archive->Entries().size() : 0;
           }));
    if (entries == 0) {
        std::printf("   archive did not open\n");
        return false;
    }
    // The archive becomes the source the builder reads the layout from. It is reset first so no
    // earlier skin remains.
    SkinSource::Reset();
    if (!SkinSource::SetResourceArchiveData(bytes)) return false;

    Report("build tree (parse + controls + attributes)", MedianMicros(runs, [&] {
               CUIManager manager;
               manager.Init(nullptr);
               CSkinBuilder builder;
               // The root is destroyed at the end of each run, so this timing includes tearing the
               // tree down.
               std::unique_ptr<CControlUI> root(builder.Create(layout, {}, nullptr, &manager));
           }));
    // Uses a quarter of the runs, but at least 5. For example, 200 runs become 50.
    Report("new window: build + first layout + first paint", MedianMicros(std::max(runs / 4, 5), [&] {
               CUIManager manager;
               manager.Init(nullptr);
               CSkinBuilder builder;
               (void)manager.AttachRoot(builder.Create(layout, {}, nullptr, &manager));
               (void)manager.Paint();
           }));

    // One lasting manager serves the repaint tests. Its first Paint returns the bitmap whose size
    // gives the window size.
    CUIManager manager;
    manager.Init(nullptr);
    CSkinBuilder builder;
    if (!manager.AttachRoot(builder.Create(layout, {}, nullptr, &manager))) return false;
    const CBitmap* first = manager.Paint();
    if (!first) return false;
    const int w = first->Width(), h = first->Height();
    std::printf("   window %d x %d\n", w, h);
    Report("re-layout + full repaint", MedianMicros(runs, [&] {
               // NeedUpdate forces a fresh layout before the whole window is invalidated.
               manager.GetRoot()->NeedUpdate();
               manager.Invalidate({0, 0, w, h});
               (void)manager.Paint();
           }));
    Report("full repaint (layout unchanged)", MedianMicros(runs, [&] {
               manager.Invalidate({0, 0, w, h});
               (void)manager.Paint();
           }));
    // A negative count means allocations are not counted. Otherwise the figure is the average over
    // 10 full repaints.
    const long before = AllocationsSoFar();
    for (int i = 0; i < 10; ++i) {
        manager.Invalidate({0, 0, w, h});
        (void)manager.Paint();
    }
    if (before >= 0)
        std::printf("%-52s %10.1f\n", "heap allocations per full repaint", (AllocationsSoFar() - before) / 10.0);
    else std::printf("%-52s %10s\n", "heap allocations per full repaint", "not counted");
    std::vector<uint32_t> from(static_cast<size_t>(w) * h, 0xFF123456u), to(from.size());
    Report("floor: copy of the same number of pixels", MedianMicros(runs, [&] {
               std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
               // An empty asm with a memory clobber keeps the compiler from removing the copy as
               // unused.
               asm volatile("" : : "r"(to.data()) : "memory");
           }));
    // Resets the source so the next skin starts clean.
    SkinSource::Reset();
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Runs never drop below 5; the default is 200.
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
    bool ok = BenchSkin("demo skin (nested layouts, images, tab page, Chinese text)", L"ZIPRES", L"demo.xml", runs);
#ifdef ZX_HAVE_INSTALLER_SKIN
    // The demo skin has already run, so a failure there still lets this skin be measured. Either
    // failure makes the exit code 1.
    ok = BenchSkin("installer skin, main window", L"INSTALLERSKIN", L"MainWnd.xml", runs) && ok;
#endif
    return ok ? 0 : 1;
}
