#include "skinui/markup/SkinArchive.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "platform/ThreadLocale.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cwctype>

namespace SkinUI {
namespace {

std::wstring EntryName(archive_entry* entry)
{
    if (const char* utf8 = archive_entry_pathname_utf8(entry)) return platform::Utf8ToWide(utf8);
    if (const wchar_t* wide = archive_entry_pathname_w(entry)) return wide;
    if (const char* raw = archive_entry_pathname(entry)) return platform::Utf8ToWide(raw);
    return {};
}

bool EqualsFolded(std::wstring_view a, std::wstring_view b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i] == L'\\' ? L'/' : a[i];
        if (x != b[i] && std::towlower(static_cast<wint_t>(x)) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    }
    return true;
}

uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

uint64_t ReadLe(const uint8_t* p, int bytes)
{
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

// The 32-byte signature header names where the archive's header lies and
// how long it is; the reader allocates that length up front. A damaged or
// hostile header could ask for terabytes, so it is checked here first: its
// own checksum, and a header that lies inside the data.
bool PlausibleSignatureHeader(std::span<const uint8_t> bytes)
{
    static constexpr uint8_t kSignature[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
    if (bytes.size() < 32 || !std::equal(kSignature, kSignature + 6, bytes.data())) return false;
    if (Crc32(bytes.data() + 12, 20) != ReadLe(bytes.data() + 8, 4)) return false;
    const uint64_t offset = ReadLe(bytes.data() + 12, 8), size = ReadLe(bytes.data() + 20, 8);
    const uint64_t room = bytes.size() - 32;
    return offset <= room && size <= room - offset;
}

bool Drain(archive* reader, uint64_t size)
{
    std::vector<uint8_t> scratch(64 * 1024);
    uint64_t got = 0;
    for (;;) {
        const la_ssize_t n = archive_read_data(reader, scratch.data(), scratch.size());
        if (n < 0) return false;
        if (n == 0) return got == size;
        got += static_cast<uint64_t>(n);
    }
}

}  // namespace

std::unique_ptr<SkinArchive> SkinArchive::OpenFromMemory(std::span<const uint8_t> bytes)
{
    if (!PlausibleSignatureHeader(bytes)) return nullptr;
    // Entry names are UTF-16 in the archive; the reader converts them
    // through the thread's locale, which must be able to hold Chinese.
    platform::ScopedUtf8Locale utf8Names;
    archive* reader = archive_read_new();
    archive_read_support_format_7zip(reader);
    if (archive_read_open_memory(reader, bytes.data(), bytes.size()) != ARCHIVE_OK) {
        archive_read_free(reader);
        return nullptr;
    }
    auto result = std::unique_ptr<SkinArchive>(new SkinArchive());
    uint64_t total = 0, scanned = 0;
    uint32_t index = 0;
    bool parsedHeader = false;
    for (;; ++index) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF) break;
        if (status < ARCHIVE_WARN) {
            // No header at all: the data is not a readable archive.
            if (!parsedHeader) {
                archive_read_free(reader);
                return nullptr;
            }
            result->m_truncated = true;
            break;
        }
        parsedHeader = true;
        if (archive_entry_filetype(entry) == AE_IFDIR) continue;
        Entry item;
        item.name = EntryName(entry);
        for (auto& c : item.name)
            if (c == L'\\') c = L'/';
        item.nameLength = item.name.size() + 1;
        item.index = index;
        item.size = archive_entry_size_is_set(entry) ? static_cast<uint64_t>(archive_entry_size(entry)) : 0;
        item.kept = item.size <= kMaxKeptEntryBytes && total + item.size <= kMaxTotalBytes;
        if (!item.kept) {
            // Decoded into a scratch buffer and dropped: the reader's own skip
            // loses its place in a solid block read from memory.
            if (scanned + item.size > kMaxScannedBytes || !Drain(reader, item.size)) {
                result->m_truncated = true;
                break;
            }
            scanned += item.size;
            result->m_entries.push_back(std::move(item));
            continue;
        }
        item.bytes.resize(static_cast<size_t>(item.size));
        la_ssize_t got = item.size ? archive_read_data(reader, item.bytes.data(), item.bytes.size()) : 0;
        if (got < 0 || static_cast<uint64_t>(got) != item.size) {
            result->m_truncated = true;
            break;
        }
        total += item.size;
        scanned += item.size;
        result->m_entries.push_back(std::move(item));
    }
    archive_read_free(reader);
    if (!parsedHeader && result->m_entries.empty()) {
        // An archive with no entries is still an archive; libarchive reports
        // EOF at once for it, and also for data it could not recognise.
        return nullptr;
    }
    return result;
}

std::unique_ptr<SkinArchive> SkinArchive::OpenFromFile(const std::wstring& path)
{
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) return nullptr;
    return OpenFromMemory({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

int SkinArchive::Find(std::wstring_view name) const
{
    const size_t length = name.size() + 1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // The length check first keeps the scan cheap.
        if (m_entries[i].nameLength == length && EqualsFolded(name, m_entries[i].name)) return static_cast<int>(i);
    }
    return -1;
}

bool SkinArchive::Read(int position, std::vector<uint8_t>& out) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_entries.size()) return false;
    const Entry& entry = m_entries[static_cast<size_t>(position)];
    if (!entry.kept) return false;
    out = entry.bytes;
    return true;
}

}  // namespace SkinUI
