#include "skinui/markup/SkinArchive.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "platform/ThreadLocale.h"
#include "utils/Log.h"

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

// Unpacks the current entry, `size` bytes as its header declares, into
// `kept` (then exactly that long), or into a scratch buffer that is dropped
// when the entry is not kept: the reader's own skip loses its place in a
// solid block read from memory. False, with the reason, unless every
// declared byte unpacks.
bool UnpackEntry(archive* reader, uint64_t size, std::span<uint8_t> kept, std::wstring& why)
{
    std::vector<uint8_t> scratch(kept.empty() ? static_cast<size_t>(std::min<uint64_t>(size, 64 * 1024)) : 0);
    uint64_t got = 0;
    while (got < size) {
        const std::span<uint8_t> into =
            kept.empty()
                ? std::span<uint8_t>(scratch).first(static_cast<size_t>(std::min<uint64_t>(scratch.size(), size - got)))
                : kept.subspan(static_cast<size_t>(got));
        const la_ssize_t n = archive_read_data(reader, into.data(), into.size());
        if (n < 0) {
            const char* message = archive_error_string(reader);
            why = message ? platform::Utf8ToWide(message) : std::wstring(L"it cannot be unpacked");
            return false;
        }
        if (n == 0) {
            why =
                L"it unpacks to " + std::to_wstring(got) + L" of the " + std::to_wstring(size) + L" bytes it declares";
            return false;
        }
        got += static_cast<uint64_t>(n);
    }
    return true;
}

void Refuse(const std::wstring& why, std::wstring* whyNot)
{
    UTILS_LOG(L"the skin archive is refused: %s", why.c_str());
    if (whyNot) *whyNot = why;
}

}  // namespace

void SkinArchive::StopAt(const std::wstring& name, std::wstring why)
{
    m_truncated = true;
    m_damage = L"\"" + name + L"\": " + why;
    UTILS_LOG(L"the skin archive is damaged at %s; the entries before it stay usable", m_damage.c_str());
}

std::unique_ptr<SkinArchive> SkinArchive::OpenFromMemory(std::span<const uint8_t> bytes, std::wstring* whyNot)
{
    // Everything the reader would size its buffers from is judged first.
    if (bytes.size() > kMaxArchiveBytes) {
        Refuse(L"it takes " + std::to_wstring(bytes.size()) + L" bytes; at most " + std::to_wstring(kMaxArchiveBytes) +
                   L" are allowed",
               whyNot);
        return nullptr;
    }
    if (std::wstring why = CheckSkinArchive(bytes, kLimits); !why.empty()) {
        Refuse(why, whyNot);
        return nullptr;
    }
    // Entry names are UTF-16 in the archive; the reader converts them
    // through the thread's locale, which must be able to hold Chinese.
    platform::ScopedUtf8Locale utf8Names;
    archive* reader = archive_read_new();
    archive_read_support_format_7zip(reader);
    if (archive_read_open_memory(reader, bytes.data(), bytes.size()) != ARCHIVE_OK) {
        const char* message = archive_error_string(reader);
        Refuse(message ? platform::Utf8ToWide(message) : std::wstring(L"it cannot be read"), whyNot);
        archive_read_free(reader);
        return nullptr;
    }
    auto result = std::unique_ptr<SkinArchive>(new SkinArchive());
    uint64_t unpacked = 0;
    uint32_t index = 0;
    bool parsedHeader = false;
    for (;; ++index) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF) break;
        if (status < ARCHIVE_WARN) {
            const char* message = archive_error_string(reader);
            const std::wstring why = message ? platform::Utf8ToWide(message) : std::wstring(L"it cannot be read");
            // No header at all: the data is not a readable archive.
            if (!parsedHeader) {
                Refuse(why, whyNot);
                archive_read_free(reader);
                return nullptr;
            }
            result->StopAt(L"entry " + std::to_wstring(index), why);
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
        item.kept = item.size <= kMaxKeptEntryBytes;
        // The header was judged before, but the reader's own reading of it
        // is what sizes the buffers here: hold it to the same bound.
        std::wstring why;
        if (item.size > kLimits.maxUnpackedBytes - unpacked) {
            why = L"with it the entries unpack to more than " + std::to_wstring(kLimits.maxUnpackedBytes) + L" bytes";
        } else {
            if (item.kept) item.bytes.resize(static_cast<size_t>(item.size));
            (void)UnpackEntry(reader, item.size, item.bytes, why);
        }
        if (!why.empty()) {
            item.kept = false;
            item.bytes = {};
            item.damage = why;
            result->StopAt(item.name, why);
            result->m_entries.push_back(std::move(item));
            break;
        }
        unpacked += item.size;
        result->m_entries.push_back(std::move(item));
    }
    archive_read_free(reader);
    if (!parsedHeader && result->m_entries.empty()) {
        // An archive with no entries is still an archive; libarchive reports
        // EOF at once for it, and also for data it could not recognise.
        Refuse(L"it holds no entry", whyNot);
        return nullptr;
    }
    return result;
}

std::unique_ptr<SkinArchive> SkinArchive::OpenFromFile(const std::wstring& path, std::wstring* whyNot)
{
    const int64_t size = platform::FileSize(path);
    if (size > static_cast<int64_t>(kMaxArchiveBytes)) {
        Refuse(L"the file takes " + std::to_wstring(size) + L" bytes; at most " + std::to_wstring(kMaxArchiveBytes) +
                   L" are allowed",
               whyNot);
        return nullptr;
    }
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) {
        Refuse(L"the file cannot be read", whyNot);
        return nullptr;
    }
    return OpenFromMemory({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, whyNot);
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
