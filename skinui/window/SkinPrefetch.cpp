#include "skinui/window/SkinPrefetch.h"

#include "platform/CrashHandler.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/ThreadInfo.h"
#include "skinui/builder/SkinBuilder.h"
#include "skinui/core/AttributeValues.h"
#include "skinui/core/ImageDescription.h"
#include "skinui/markup/SkinMarkup.h"
#include "skinui/markup/SkinSource.h"
#include "skinui/render/Font.h"
#include "skinui/render/ImageDecoder.h"

#include <algorithm>
#include <system_error>

namespace SkinUI {
namespace {

bool Is(const wchar_t* a, std::wstring_view b) { return a && platform::EqualsNoCase(a, b); }

// The attribute values that never describe an image: read as image
// descriptions they would only be looked up in the archive for nothing.
bool NeverAnImage(std::wstring_view key)
{
    return key == L"name" || key == L"text" || key == L"tooltip" || key == L"pos" || key == L"padding" ||
           key == L"width" || key == L"height" || key == L"font" || key == L"textcolor" || key == L"bkcolor";
}

// Images of states a control is not in when it first paints: the pointer
// over it, pressed, focused, or disabled while it is enabled.
bool LaterStateImage(std::wstring_view key, CSkinMarkupNode node)
{
    if (key == L"hotimage" || key == L"pushedimage" || key == L"focusedimage" || key == L"selectedhotimage")
        return true;
    return key == L"disabledimage" && (!node.HasAttribute(L"enabled") || ParseFlag(node.GetAttributeValue(L"enabled")));
}

}  // namespace

SkinPrefetch::SkinPrefetch(SkinFrameSettings settings) : m_settings(std::move(settings))
{
    if (m_settings.sourceType != SkinSourceType::ArchiveResource || m_settings.layoutFile.empty()) return;
    // A plain thread: the process's trace stays as it was without the
    // prefetch (a skin that cannot be built still writes one line).
    try {
        m_thread = std::thread([this] {
            platform::PrepareThreadForCrashReports();
            platform::SetCurrentThreadName("skin prefetch");
            // A failure leaves results out; the window then does the work itself.
            try {
                Work();
            } catch (...) {
                m_images.clear();
                m_fonts.clear();
                m_archive.reset();
            }
        });
    } catch (const std::system_error&) {
        // No thread: the window does all of it.
    }
}

SkinPrefetch::~SkinPrefetch()
{
    m_stop = true;
    Wait();
}

void SkinPrefetch::Wait()
{
    if (m_thread.joinable()) m_thread.join();
}

bool SkinPrefetch::Adopt()
{
    // The worker stops after what it is making now: what is left the window
    // makes itself rather than wait for it (on a display that opens at once,
    // waiting would only put the same work behind a thread switch).
    m_stop = true;
    Wait();
    if (m_adopted) return false;
    m_adopted = true;
    std::unique_ptr<SkinArchive> archive = std::move(m_archive);
    std::vector<CUIResources::DecodedImage> images = std::move(m_images);
    std::vector<std::unique_ptr<CFont>> fonts = std::move(m_fonts);
    // The window would open this archive itself only while the skin source
    // has none; one already set is what its files come from.
    if (!archive || !SkinSource::GetResourceArchiveName().empty() || !SkinSource::GetUse7zArchive()) return false;
    if (!SkinSource::SetResourceArchive(std::move(archive))) return false;
    CUIResources::AdoptDecodedImages(std::move(images), SkinSource::Generation());
    CUIResources::AdoptMadeFonts(std::move(fonts));
    return true;
}

void SkinPrefetch::Work()
{
    const platform::ResourceBytes bytes = platform::FindResource(L"ZIPRES", m_settings.resourceId);
    if (bytes.empty()) return;
    m_archive = SkinArchive::OpenFromMemory(bytes);
    if (!m_archive || m_stop) return;
    const SkinArchive& archive = *m_archive;

    std::vector<uint8_t> layoutBytes;
    const int layoutAt = archive.Find(m_settings.layoutFile);
    CSkinMarkup layout;
    if (layoutAt < 0 || !archive.Read(layoutAt, layoutBytes) || !layout.LoadFromMem(layoutBytes)) return;
    const CSkinMarkupNode root = layout.GetRoot();
    // Fonts first: the first one loads the font configuration, the dearest
    // single step, which helps the window even when the rest is left to it.
    for (const FontStyle& style : LayoutFonts(root)) {
        if (m_stop) return;
        m_fonts.push_back(CFont::Create(style));
    }
    std::vector<ImageKey> names;
    CollectImages(root, names);
    for (const auto& [name, mask] : names) {
        if (m_stop) return;
        // What the skin source would hand out for the name, and nothing else.
        std::vector<uint8_t> imageBytes;
        const int at = archive.Find(name);
        if (at < 0) continue;
        const uint64_t size = archive.Entries()[static_cast<size_t>(at)].size;
        if (size == 0 || size > SkinSource::kMaxFileBytes || !archive.Read(at, imageBytes)) continue;
        auto image = DecodeImage(imageBytes, mask);
        if (!image) continue;
        image->resType.clear();
        m_images.push_back({name, mask, std::move(image)});
    }
}

std::vector<FontStyle> SkinPrefetch::LayoutFonts(CSkinMarkupNode root)
{
    std::vector<FontStyle> fonts;
    for (CSkinMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
        if (!Is(node.GetName(), L"Font")) continue;
        const CSkinBuilder::FontElement font = CSkinBuilder::ReadFontElement(node);
        if (!font.Registered()) continue;
        fonts.push_back(font.style);
        if (font.isDefault) fonts.push_back(font.style);
    }
    return fonts;
}

// The controls load their images under the names and masks of these
// descriptions, when they first paint: controls hidden at start (another
// page of a tab layout, "visible" false) and images of other states (hot,
// pushed...) load later, if ever, and are left to that.
void SkinPrefetch::CollectImages(CSkinMarkupNode parent, std::vector<ImageKey>& names)
{
    const auto add = [&](std::wstring name, UIColor mask) {
        if (name.empty()) return;
        if (std::find(names.begin(), names.end(), std::pair{name, mask}) == names.end())
            names.emplace_back(std::move(name), mask);
    };
    // Only the page a tab layout shows first.
    const bool tabs = Is(parent.GetName(), L"TabLayout");
    const int shownPage = tabs ? ParseInt(parent.GetAttributeValue(L"selectedid")) : 0;
    int page = -1;
    for (CSkinMarkupNode node = parent.GetChild(); node.IsValid(); node = node.GetSibling()) {
        if (Is(node.GetName(), L"Image")) {
            if (node.HasAttribute(L"restype")) continue;
            add(node.GetAttributeValue(L"name"), ParseColor(node.GetAttributeValue(L"mask")));
            continue;
        }
        if (Is(node.GetName(), L"Font") || Is(node.GetName(), L"Default") || Is(node.GetName(), L"MultiLanguage"))
            continue;
        if (tabs && ++page != shownPage) continue;
        if (node.HasAttribute(L"visible") && !ParseFlag(node.GetAttributeValue(L"visible"))) continue;
        for (int i = 0; i < node.GetAttributeCount(); ++i) {
            const std::wstring_view key = node.GetAttributeName(i);
            if (NeverAnImage(key) || LaterStateImage(key, node)) continue;
            const std::wstring_view value = node.GetAttributeValue(i);
            if (value.empty()) continue;
            TDrawInfo info;
            info.SetDescription(value);
            info.Parse();
            if (info.resType.empty()) add(info.imageName, info.mask);
        }
        CollectImages(node, names);
    }
}

}  // namespace SkinUI
