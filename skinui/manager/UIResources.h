#pragma once
// One window's resource tables (fonts, images, default attribute lists)
// over the process-wide shared ones, which every window sees after its own,
// and the images recoloured by the process-wide HSL setting. Also keeps the
// process-wide list of control plug-ins. UI thread.
#include "skinui/core/ControlUI.h"
#include "skinui/render/Font.h"
#include "skinui/render/ImageInfo.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace SkinUI {

// Creates a control for an element name the builder does not know; null
// when the name is not the plug-in's.
using CreateControlFn = std::function<CControlUI*(std::wstring_view name)>;

class CUIResources {
public:
    // Replaces (and frees) a font with the same id.
    const CFont* AddFont(int id, const FontStyle& style, bool shared);
    void SetDefaultFont(const FontStyle& style, bool shared);
    // Own font, then shared, then the default font (never null).
    const CFont* GetFont(int id);
    // Own default font, then the shared one, else one made from FontStyle{}.
    const CFont* GetDefaultFont();

    // Loads and registers an image, replacing one of the same name. Null
    // when it cannot be loaded.
    const TImageInfo* AddImage(const std::wstring& name, const std::wstring& type, UIColor mask, bool shared);
    const TImageInfo* GetImage(const std::wstring& name) const;
    // Registered, else loaded into the own table; a name that fails is
    // remembered as failed and not loaded again.
    const TImageInfo* GetImageEx(const std::wstring& name, const std::wstring& type, UIColor mask);
    // GetImageEx recoloured by the process-wide HSL setting while it is on.
    const TImageInfo* GetImageHsl(const std::wstring& name, const std::wstring& type, UIColor mask);

    void AddDefaultAttributeList(std::wstring_view controlClass, std::wstring_view list, bool shared);
    // Own table first, then the shared one; null when none.
    const std::wstring* GetDefaultAttributeList(std::wstring_view controlClass) const;

    // Images decoded ahead of time from the skin source (see
    // skinui/window/SkinPrefetch.h): each is handed once to the first load
    // of the same name (type empty, same mask) in place of reading and
    // decoding it again, as long as the skin source's Generation() is still
    // `sourceGeneration`; once it changes, all are dropped. Replaces any
    // earlier set. Any thread (a lock guards the set); the loads take them
    // on the UI thread.
    struct DecodedImage {
        std::wstring name;
        UIColor mask = 0;
        std::unique_ptr<TImageInfo> image;
    };
    static void AdoptDecodedImages(std::vector<DecodedImage> images, uint64_t sourceGeneration);
    // How many adopted images are still waiting for their first load.
    static size_t PendingDecodedImages();
    // Fonts made ahead of time (on any thread; a font holds no thread's
    // state): each is handed once to the first AddFont, SetDefaultFont or
    // default font of an equal style in place of making it again. Replaces
    // any earlier set; a lock guards it.
    static void AdoptMadeFonts(std::vector<std::unique_ptr<CFont>> fonts);
    static size_t PendingMadeFonts();

    // Empties the process-wide shared tables (the plug-ins stay) and drops
    // the adopted images and fonts.
    static void RemoveAllShared();
    static void AddPlugin(CreateControlFn create);
    static const std::vector<CreateControlFn>& GetPlugins();

private:
    struct HslImage {
        uint64_t generation;
        const TImageInfo* source;
        std::unique_ptr<TImageInfo> image;
    };

    std::unique_ptr<CFont> m_defaultFont;
    std::map<int, std::unique_ptr<CFont>> m_fonts;
    std::unordered_map<std::wstring, std::unique_ptr<TImageInfo>> m_images;
    std::map<std::wstring, std::wstring, std::less<>> m_defaultAttributes;
    std::unordered_map<std::wstring, HslImage> m_hslImages;
};

}  // namespace SkinUI
