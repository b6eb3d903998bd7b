#pragma once
// A 7z skin archive, decompressed completely when opened; look-ups and reads
// afterwards touch memory only. Entries keep archive order; directories are
// left out. Owned by the skin source (or a caller); used on the UI thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace SkinUI {

class SkinArchive {
public:
    // A single entry larger than this is listed with its size but its bytes
    // are not kept (no layout or image may be that large anyway); the sum of
    // kept bytes is bounded too, so a crafted archive cannot exhaust memory.
    static constexpr uint64_t kMaxKeptEntryBytes = uint64_t{16} << 20;
    static constexpr uint64_t kMaxTotalBytes = uint64_t{256} << 20;
    // Decoding stops (as for a damaged entry) once this much has been
    // decompressed, kept or not: a tiny archive can expand without limit.
    static constexpr uint64_t kMaxScannedBytes = uint64_t{512} << 20;

    struct Entry {
        std::wstring name;   // "/" separators
        size_t nameLength;   // characters including the terminating null
        uint32_t index;      // position in the archive, directories counted
        uint64_t size;       // uncompressed size
        std::vector<uint8_t> bytes;  // empty when not kept
        bool kept;
    };

    // Null when the data is not an archive that can be parsed. An entry that
    // fails to decode ends the scan; the entries before it stay usable.
    [[nodiscard]] static std::unique_ptr<SkinArchive> OpenFromMemory(std::span<const uint8_t> bytes);
    [[nodiscard]] static std::unique_ptr<SkinArchive> OpenFromFile(const std::wstring& path);

    const std::vector<Entry>& Entries() const { return m_entries; }
    // Position in Entries() of the entry named `name` ("\" counts as "/",
    // case is ignored), or -1.
    [[nodiscard]] int Find(std::wstring_view name) const;
    // Copies the entry's bytes into `out`; false when the index is out of
    // range or the entry's bytes were not kept.
    [[nodiscard]] bool Read(int position, std::vector<uint8_t>& out) const;
    // True when the scan stopped at an entry that could not be decoded.
    bool Truncated() const { return m_truncated; }

private:
    std::vector<Entry> m_entries;
    bool m_truncated = false;
};

}  // namespace SkinUI
