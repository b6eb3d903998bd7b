/*
 * Keeps fonts, images and default attribute lists in per-window tables, with process-wide shared
 * tables behind them, and every lookup tries the window's own table first. Images and fonts
 * prepared ahead of time, possibly on other threads, wait in two mutex-guarded pools; the first
 * matching load moves one out and owns it, so each is used at most once. An image load tries, in
 * order, a colour image for type "color", a waiting decoded image, a module resource by numeric
 * id, the skin source, and then a plain file path. Images recoloured by the HSL setting are cached
 * per name and rebuilt when the setting's generation or the source image changes.
 */
#include "skinui/manager/UIResources.h"

#include "platform/FileSystem.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "skinui/core/AttributeValues.h"
#include "skinui/markup/SkinSource.h"
#include "skinui/render/HslAdjust.h"
#include "skinui/render/ImageDecoder.h"

#include <algorithm>
#include <mutex>

namespace SkinUI {
namespace {

// Resources registered as shared, for every window of the process (UI thread).
struct SharedResources {
    std::unique_ptr<CFont> defaultFont;
    std::map<int, std::unique_ptr<CFont>> fonts;
    std::unordered_map<std::wstring, std::unique_ptr<TImageInfo>> images;
    std::map<std::wstring, std::wstring, std::less<>> defaultAttributes;
    std::vector<CreateControlFn> plugins;
};
SharedResources& Shared()
{
    // A function-local static, built on first use; the shared tables live until process exit
    // unless RemoveAllShared empties them.
    static SharedResources shared;
    return shared;
}

// Images decoded ahead of time, waiting for their first load.
struct DecodedImages {
    std::mutex lock;
    uint64_t generation = 0;
    std::vector<CUIResources::DecodedImage> images;
};
DecodedImages& Decoded()
{
    static DecodedImages decoded;
    return decoded;
}

// The adopted image of this name and mask while the skin source still
// reads what it was decoded from; null otherwise.
std::unique_ptr<TImageInfo> TakeDecodedImage(const std::wstring& name, UIColor mask)
{
    DecodedImages& d = Decoded();
    std::lock_guard guard(d.lock);
    // With nothing waiting, the skin source's generation is not read at all.
    if (d.images.empty()) return nullptr;
    // Once the skin source has moved on, every waiting image is stale, so all of them are dropped
    // at once, not only the one asked for.
    if (d.generation != SkinSource::Generation()) {
        d.images.clear();
        return nullptr;
    }
    const auto it = std::find_if(d.images.begin(), d.images.end(),
                                 [&](const CUIResources::DecodedImage& i) { return i.mask == mask && i.name == name; });
    if (it == d.images.end()) return nullptr;
    // Moved out and erased, so a second load of the same name finds nothing waiting and reads and
    // decodes normally.
    std::unique_ptr<TImageInfo> image = std::move(it->image);
    d.images.erase(it);
    return image;
}

// Fonts made ahead of time, waiting for their first use.
struct MadeFonts {
    std::mutex lock;
    std::vector<std::unique_ptr<CFont>> fonts;
};
MadeFonts& Made()
{
    static MadeFonts made;
    return made;
}

// An adopted font of this style, else a new one.
std::unique_ptr<CFont> MakeFont(const FontStyle& style)
{
    {
        MadeFonts& m = Made();
        std::lock_guard guard(m.lock);
        // CFont keeps at most 31 characters of the face.
        const std::wstring_view face = std::wstring_view(style.face).substr(0, 31);
        const auto it = std::find_if(m.fonts.begin(), m.fonts.end(), [&](const std::unique_ptr<CFont>& f) {
            const FontStyle& s = f->Style();
            return s.face == face && s.size == style.size && s.bold == style.bold && s.underline == style.underline &&
                   s.italic == style.italic;
        });
        if (it != m.fonts.end()) {
            std::unique_ptr<CFont> font = std::move(*it);
            m.fonts.erase(it);
            return font;
        }
    }
    // Made outside the lock, which is released at the end of the block above.
    return CFont::Create(style);
}

std::unique_ptr<TImageInfo> LoadImage(const std::wstring& name, const std::wstring& type, UIColor mask)
{
    if (type == L"color") return MakeColorImage(name);
    if (type.empty()) {
        // Only typeless loads take waiting images, because the images were decoded from the skin
        // source by name and mask alone.
        if (auto image = TakeDecodedImage(name, mask)) return image;
    }
    std::vector<uint8_t> bytes;
    if (!type.empty()) {
        // A module resource: numeric names are resource ids.
        if (name.empty() || name[0] < L'0' || name[0] > L'9') return nullptr;
        const auto resource = platform::FindResource(type, static_cast<uint32_t>(ParseInt(name)));
        if (resource.empty()) return nullptr;
        bytes.assign(resource.begin(), resource.end());
    } else {
        std::wstring error;
        // If the skin source cannot read the name, it is tried as a file path with backslashes
        // turned to slashes, e.g. "img\a.png" becomes "img/a.png".
        if (!SkinSource::ReadFile(name, bytes, error)) {
            std::string content;
            std::wstring path = name;
            std::replace(path.begin(), path.end(), L'\\', L'/');
            if (!platform::ReadWholeFile(path, content)) return nullptr;
            bytes.assign(content.begin(), content.end());
        }
    }
    auto image = DecodeImage(bytes, mask);
    if (image) image->resType = type;
    return image;
}

}  // namespace

void CUIResources::AddPlugin(CreateControlFn create) { Shared().plugins.push_back(std::move(create)); }
const std::vector<CreateControlFn>& CUIResources::GetPlugins() { return Shared().plugins; }

void CUIResources::AdoptDecodedImages(std::vector<DecodedImage> images, uint64_t sourceGeneration)
{
    // Null entries are dropped first, so PendingDecodedImages counts only usable images.
    std::erase_if(images, [](const DecodedImage& i) { return !i.image; });
    DecodedImages& d = Decoded();
    std::lock_guard guard(d.lock);
    // Replaces any earlier set; the generation stored with it is what TakeDecodedImage compares.
    d.images = std::move(images);
    d.generation = sourceGeneration;
}

void CUIResources::AdoptMadeFonts(std::vector<std::unique_ptr<CFont>> fonts)
{
    std::erase_if(fonts, [](const std::unique_ptr<CFont>& f) { return !f; });
    MadeFonts& m = Made();
    std::lock_guard guard(m.lock);
    m.fonts = std::move(fonts);
}

size_t CUIResources::PendingMadeFonts()
{
    MadeFonts& m = Made();
    std::lock_guard guard(m.lock);
    return m.fonts.size();
}

size_t CUIResources::PendingDecodedImages()
{
    DecodedImages& d = Decoded();
    std::lock_guard guard(d.lock);
    return d.images.size();
}

void CUIResources::RemoveAllShared()
{
    {
        DecodedImages& d = Decoded();
        std::lock_guard guard(d.lock);
        d.images.clear();
    }
    {
        MadeFonts& m = Made();
        std::lock_guard guard(m.lock);
        m.fonts.clear();
    }
    SharedResources& s = Shared();
    s.defaultFont.reset();
    s.fonts.clear();
    s.images.clear();
    s.defaultAttributes.clear();
}

const CFont* CUIResources::AddFont(int id, const FontStyle& style, bool shared)
{
    auto& table = shared ? Shared().fonts : m_fonts;
    // operator[] creates the slot for a new id; assigning to an existing slot frees the font that
    // was there.
    auto& slot = table[id];
    slot = MakeFont(style);
    return slot.get();
}

void CUIResources::SetDefaultFont(const FontStyle& style, bool shared)
{
    (shared ? Shared().defaultFont : m_defaultFont) = MakeFont(style);
}

const CFont* CUIResources::GetDefaultFont()
{
    if (m_defaultFont) return m_defaultFont.get();
    if (Shared().defaultFont) return Shared().defaultFont.get();
    // Made once and kept in the window's own slot, so from then on it wins over a shared default
    // set later.
    m_defaultFont = MakeFont(FontStyle{});
    return m_defaultFont.get();
}

const CFont* CUIResources::GetFont(int id)
{
    // A negative id skips both tables and goes straight to the default font.
    if (id >= 0) {
        if (auto it = m_fonts.find(id); it != m_fonts.end()) return it->second.get();
        if (auto it = Shared().fonts.find(id); it != Shared().fonts.end()) return it->second.get();
    }
    return GetDefaultFont();
}

const TImageInfo* CUIResources::AddImage(const std::wstring& name, const std::wstring& type, UIColor mask, bool shared)
{
    auto image = LoadImage(name, type, mask);
    if (!image) return nullptr;
    // operator[] replaces any image of the same name, freeing it; on a failed load the earlier
    // image is kept.
    auto& slot = (shared ? Shared().images : m_images)[name];
    slot = std::move(image);
    return slot.get();
}

const TImageInfo* CUIResources::GetImage(const std::wstring& name) const
{
    // An own entry may be null, a remembered failure, so the search falls through to the shared
    // table.
    if (auto it = m_images.find(name); it != m_images.end() && it->second) return it->second.get();
    if (auto it = Shared().images.find(name); it != Shared().images.end()) return it->second.get();
    return nullptr;
}

const TImageInfo* CUIResources::GetImageEx(const std::wstring& name, const std::wstring& type, UIColor mask)
{
    if (const TImageInfo* found = GetImage(name)) return found;
    // A name that failed once is not retried on every paint.
    if (auto it = m_images.find(name); it != m_images.end()) return nullptr;
    const TImageInfo* loaded = AddImage(name, type, mask, false);
    if (!loaded) m_images[name] = nullptr;
    return loaded;
}

const TImageInfo* CUIResources::GetImageHsl(const std::wstring& name, const std::wstring& type, UIColor mask)
{
    const TImageInfo* image = GetImageEx(name, type, mask);
    const HslSetting hsl = GetProcessHsl();
    // With the setting off or an identity shift, the unrecoloured image is returned and no cache
    // entry is made.
    if (!image || !hsl.enabled || hsl.shift.IsIdentity()) return image;
    HslImage& slot = m_hslImages[name];
    // The cached copy is rebuilt when the setting's generation changes or the name now resolves to
    // a different source image, e.g. after AddImage replaced it.
    if (!slot.image || slot.generation != hsl.generation || slot.source != image) {
        slot.image = AdjustImageHsl(*image, hsl.shift);
        slot.generation = hsl.generation;
        slot.source = image;
    }
    // If recolouring yields null, the original is returned, and because the slot stays empty the
    // next call tries again.
    return slot.image ? slot.image.get() : image;
}

void CUIResources::AddDefaultAttributeList(std::wstring_view controlClass, std::wstring_view list, bool shared)
{
    auto& table = shared ? Shared().defaultAttributes : m_defaultAttributes;
    // The class name is case-folded, so "Button" and "button" share one entry; a later list
    // replaces the earlier one.
    table[platform::FoldCase(controlClass)] = list;
}

const std::wstring* CUIResources::GetDefaultAttributeList(std::wstring_view controlClass) const
{
    const std::wstring key = platform::FoldCase(controlClass);
    if (auto it = m_defaultAttributes.find(key); it != m_defaultAttributes.end()) return &it->second;
    if (auto it = Shared().defaultAttributes.find(key); it != Shared().defaultAttributes.end()) return &it->second;
    return nullptr;
}

}  // namespace SkinUI
