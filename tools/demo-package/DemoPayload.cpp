/*
 * Reads the files appended to a package: it finds the fixed footer at the end of the file, then
 * walks the entry list from the offset the footer holds, checking every length against the bytes
 * that are left.
 */
#include "DemoPayload.h"

#include "DemoFiles.h"

#include <cstring>

namespace demo {
namespace {

// Every check compares with what is left after `pos` (never beyond the end),
// so no sum can overflow, a 32-bit size_t included.
template <typename T>
bool Get(const std::string& in, size_t& pos, T& value) {
    // Requires pos <= in.size(). The callers keep that because every move of pos has been checked
    // first, and the payload offset is checked against the file size.
    if (sizeof(T) > in.size() - pos) return false;
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<uint64_t>(static_cast<unsigned char>(in[pos + i])) << (8 * i);
    value = static_cast<T>(v);
    pos += sizeof(T);
    return true;
}

}  // namespace

bool ReadPayload(const std::wstring& path, std::vector<PayloadEntry>& entries) {
    std::string file;
    if (!ReadBytes(WidePath(path), file)) return false;
    constexpr size_t kFooter = 4 + 8 + 8;
    if (file.size() < kFooter || std::memcmp(file.data() + file.size() - 8, kPayloadMagic, 8) != 0) return false;
    // For a 1000-byte file the count is read at 980 and the offset at 984, and the magic fills 992
    // to 999.
    size_t pos = file.size() - kFooter;
    uint32_t count = 0;
    uint64_t offset = 0;
    if (!Get(file, pos, count) || !Get(file, pos, offset) || offset > file.size()) return false;
    pos = static_cast<size_t>(offset);
    entries.clear();
    for (uint32_t i = 0; i < count; ++i) {
        PayloadEntry e;
        uint32_t nameSize = 0;
        uint64_t size = 0;
        if (!Get(file, pos, nameSize) || nameSize > file.size() - pos) return false;
        e.name = file.substr(pos, nameSize);
        pos += nameSize;
        if (!Get(file, pos, e.mode) || !Get(file, pos, size) || size > file.size() - pos) return false;
        e.bytes = file.substr(pos, static_cast<size_t>(size));
        pos += static_cast<size_t>(size);
        entries.push_back(std::move(e));
    }
    return true;
}

}  // namespace demo
