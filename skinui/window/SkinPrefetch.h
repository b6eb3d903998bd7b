#pragma once
// Start-up work for a skinned window that needs no display, done on a
// worker while the display is being opened: the skin archive linked into
// the program is opened, the window's layout read, the images its first
// frame shows decoded as the image cache keeps them, and the layout's fonts
// made (the text engine's first use: its font configuration loads once per
// process, and a font holds no thread's state, so the window can take them).
//
// The owner (the process entry) constructs it before opening the display
// and calls Adopt() on the UI thread before it creates the window: Adopt
// stops and joins the worker and hands the archive to the skin source, the
// fonts and images made so far to the resource tables, where the window's
// own loads find them. Whatever the worker did not make, the window makes
// itself as without it; the destructor stops and joins a worker that was
// never adopted and drops its results. Only SkinSourceType::ArchiveResource
// skins are prefetched.
#include "skinui/manager/UIResources.h"
#include "skinui/markup/SkinArchive.h"
#include "skinui/markup/SkinMarkup.h"
#include "skinui/render/Font.h"
#include "skinui/window/SkinFrame.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace SkinUI {

class SkinPrefetch {
public:
    // Starts the worker (none when the skin is not an archive resource or
    // no thread can be started).
    explicit SkinPrefetch(SkinFrameSettings settings);
    ~SkinPrefetch();
    SkinPrefetch(const SkinPrefetch&) = delete;
    SkinPrefetch& operator=(const SkinPrefetch&) = delete;

    // UI thread, before the window is created. Stops the worker after the
    // step it is in and joins it; when the skin source has no archive yet
    // and the worker opened one, the skin source takes it and the resource
    // tables the fonts and images made so far (the window makes the rest).
    // False when nothing was handed over (the window then does all of it
    // itself). Later calls return false.
    bool Adopt();

    // What the worker made, for tests: valid after Wait() and before
    // Adopt(). Wait() joins the worker without handing anything over.
    void Wait();
    const SkinArchive* Archive() const { return m_archive.get(); }
    const std::vector<CUIResources::DecodedImage>& Images() const { return m_images; }
    const std::vector<std::unique_ptr<CFont>>& Fonts() const { return m_fonts; }

    // The images a layout names below `parent`, each name and mask once, in
    // document order: "Image" elements without a resource type, and every
    // attribute that reads as an image description of a file, of the
    // controls shown at start (the first page of a tab layout, not those
    // made invisible).
    using ImageKey = std::pair<std::wstring, UIColor>;
    static void CollectImages(CSkinMarkupNode parent, std::vector<ImageKey>& names);
    // The fonts the builder makes for a layout: one for each "Font" element
    // with an id and a face, the default one twice (font and default font).
    static std::vector<FontStyle> LayoutFonts(CSkinMarkupNode root);

private:
    void Work();

    SkinFrameSettings m_settings;
    // Written by the worker only, read after the join.
    std::unique_ptr<SkinArchive> m_archive;
    std::vector<CUIResources::DecodedImage> m_images;
    std::vector<std::unique_ptr<CFont>> m_fonts;
    bool m_adopted = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace SkinUI
