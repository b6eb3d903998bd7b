#include "DemoPayload.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace demo {
namespace {

template <typename T>
void Put(std::string& out, T value) {
    for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF));
}

template <typename T>
bool Get(const std::string& in, size_t& pos, T& value) {
    if (pos + sizeof(T) > in.size()) return false;
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in[pos + i])) << (8 * i);
    value = static_cast<T>(v);
    pos += sizeof(T);
    return true;
}

}  // namespace

void AppendPayload(std::string& out, const std::vector<PayloadEntry>& entries) {
    const uint64_t offset = out.size();
    for (const PayloadEntry& e : entries) {
        Put<uint32_t>(out, static_cast<uint32_t>(e.name.size()));
        out += e.name;
        Put<uint32_t>(out, e.mode);
        Put<uint64_t>(out, e.bytes.size());
        out += e.bytes;
    }
    Put<uint32_t>(out, static_cast<uint32_t>(entries.size()));
    Put<uint64_t>(out, offset);
    out.append(kPayloadMagic, 8);
}

bool ReadPayload(const std::string& path, std::vector<PayloadEntry>& entries) {
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr size_t kFooter = 4 + 8 + 8;
    if (file.size() < kFooter || std::memcmp(file.data() + file.size() - 8, kPayloadMagic, 8) != 0) return false;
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
        if (!Get(file, pos, nameSize) || pos + nameSize > file.size()) return false;
        e.name = file.substr(pos, nameSize);
        pos += nameSize;
        if (!Get(file, pos, e.mode) || !Get(file, pos, size) || pos + size > file.size()) return false;
        e.bytes = file.substr(pos, static_cast<size_t>(size));
        pos += static_cast<size_t>(size);
        entries.push_back(std::move(e));
    }
    return true;
}

}  // namespace demo
