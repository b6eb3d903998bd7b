#pragma once
// A 7z skin archive, decompressed completely when opened; look-ups and reads
// afterwards touch memory only. Entries keep archive order; directories are
// left out. Owned by the skin source (or a caller); used on the UI thread.
#include "skinui/markup/SkinArchiveCheck.h"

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
    // What an archive may declare before anything is unpacked; past these it
    // is refused whole. Generous: the installer's own skin has 64 entries,
    // unpacks to 64 KiB and uses a 64 KiB dictionary. Together they keep an
    // open within about 64 MiB, whatever the archive: its own bytes, what
    // is kept (at most all that is unpacked), and the decoder's memory (the
    // part of the dictionary the unpacked bytes pass through, or the model).
    static constexpr SkinArchiveLimits kLimits{
        .maxEntries = 10000,
        .maxUnpackedBytes = uint64_t{16} << 20,
        .maxDictionary = uint64_t{64} << 20,
        .maxModelMemory = uint64_t{16} << 20,
        .maxHeaderBytes = uint64_t{4} << 20,
    };
    // A larger archive cannot be within the limits (stored entries take no
    // less room packed than unpacked): refused unread.
    static constexpr uint64_t kMaxArchiveBytes = kLimits.maxUnpackedBytes + kLimits.maxHeaderBytes;
    // The skin source refuses any larger file, so a larger entry is listed
    // with its size but its bytes are not kept.
    static constexpr uint64_t kMaxKeptEntryBytes = 4194304;

    struct Entry {
        std::wstring name;           // "/" separators
        size_t nameLength;           // characters including the terminating null
        uint32_t index;              // position in the archive, directories counted
        uint64_t size;               // uncompressed size
        std::vector<uint8_t> bytes;  // empty when not kept
        bool kept;
        std::wstring damage;  // why the bytes could not be unpacked; empty if they could
    };

    // Null when the data is not an archive that can be parsed or declares
    // more than kLimits; the reason goes to the trace and to `whyNot`. An
    // entry that fails to unpack ends the scan: it stays listed with its
    // damage, the entries before it stay usable, those after it are absent.
    [[nodiscard]] static std::unique_ptr<SkinArchive> OpenFromMemory(std::span<const uint8_t> bytes,
                                                                     std::wstring* whyNot = nullptr);
    [[nodiscard]] static std::unique_ptr<SkinArchive> OpenFromFile(const std::wstring& path,
                                                                   std::wstring* whyNot = nullptr);

    const std::vector<Entry>& Entries() const { return m_entries; }
    // Position in Entries() of the entry named `name` ("\" counts as "/",
    // case is ignored), or -1.
    [[nodiscard]] int Find(std::wstring_view name) const;
    // Copies the entry's bytes into `out`; false when the index is out of
    // range or the entry's bytes were not kept.
    [[nodiscard]] bool Read(int position, std::vector<uint8_t>& out) const;
    // True when the scan stopped at an entry that could not be decoded;
    // Damage() then says where and why.
    bool Truncated() const { return m_truncated; }
    const std::wstring& Damage() const { return m_damage; }

private:
    void StopAt(const std::wstring& name, std::wstring why);

    std::vector<Entry> m_entries;
    bool m_truncated = false;
    std::wstring m_damage;
};

}  // namespace SkinUI
