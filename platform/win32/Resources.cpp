// Resources of the running executable, compiled in by the resource compiler,
// found by (type, id). Registrations made at run time (RegisterResource)
// come first, as on the other platform. The type "ICON" has one addition: a
// real icon (an icon group, the form the system's own icon functions need)
// also answers for it, with the bytes of its largest image, which for the
// images of current icons is a complete PNG file.
#include "platform/Resources.h"

#include "platform/win32/Win32.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace platform {
namespace {

std::wstring UpperAscii(std::wstring_view text) {
    std::wstring out(text);
    for (auto& c : out)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return out;
}

struct Table {
    std::mutex lock;
    std::map<std::pair<std::wstring, uint32_t>, ResourceBytes> entries;
};

// Built on first use: registrations run from static initialisers of other
// translation units, whose order relative to this one is unspecified.
Table& TheTable() {
    static Table table;
    return table;
}

ResourceBytes Load(HMODULE module, HRSRC found) {
    if (!found) return {};
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    const DWORD size = ::SizeofResource(module, found);
    if (!data || size == 0) return {};
    // Mapped with the module, which stays loaded for the life of the process.
    return ResourceBytes(static_cast<const uint8_t*>(data), size);
}

#pragma pack(push, 2)
struct IconGroupHeader {
    WORD reserved;
    WORD type;  // 1 for icons
    WORD count;
};
struct IconGroupEntry {
    BYTE width;   // 0 means 256
    BYTE height;  // 0 means 256
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;  // of the RT_ICON resource with the image
};
#pragma pack(pop)

ResourceBytes LargestIconImage(HMODULE module, uint32_t id) {
    const ResourceBytes group = Load(module, ::FindResourceW(module, MAKEINTRESOURCEW(id), RT_GROUP_ICON));
    if (group.size() < sizeof(IconGroupHeader)) return {};
    IconGroupHeader header{};
    std::memcpy(&header, group.data(), sizeof header);
    if (header.type != 1) return {};
    IconGroupEntry best{};
    uint32_t bestArea = 0;
    for (WORD i = 0; i < header.count; ++i) {
        const size_t at = sizeof header + i * sizeof(IconGroupEntry);
        if (at + sizeof(IconGroupEntry) > group.size()) break;
        IconGroupEntry entry{};
        std::memcpy(&entry, group.data() + at, sizeof entry);
        const uint32_t area = (entry.width ? entry.width : 256u) * (entry.height ? entry.height : 256u);
        if (area > bestArea || (area == bestArea && entry.bitCount > best.bitCount)) {
            best = entry;
            bestArea = area;
        }
    }
    if (bestArea == 0) return {};
    return Load(module, ::FindResourceW(module, MAKEINTRESOURCEW(best.id), RT_ICON));
}

}  // namespace

ResourceBytes FindResource(std::wstring_view type, uint32_t id) {
    const std::wstring upper = UpperAscii(type);
    {
        Table& table = TheTable();
        std::lock_guard guard(table.lock);
        auto it = table.entries.find({upper, id});
        if (it != table.entries.end()) return it->second;
    }
    if (upper.empty() || id > 0xFFFF) return {};
    HMODULE module = ::GetModuleHandleW(nullptr);
    const ResourceBytes bytes = Load(module, ::FindResourceW(module, MAKEINTRESOURCEW(id), upper.c_str()));
    if (!bytes.empty() || upper != L"ICON") return bytes;
    return LargestIconImage(module, id);
}

bool RegisterResource(std::wstring_view type, uint32_t id, const uint8_t* data, size_t size) {
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    table.entries[{UpperAscii(type), id}] = ResourceBytes(data, size);
    return true;
}

}  // namespace platform
