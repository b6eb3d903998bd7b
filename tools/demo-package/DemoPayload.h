#pragma once
// The demo package is a self-extracting program: the setup program's own
// bytes, followed by the files it installs, followed by an index and a footer.
//
//   [setup program][entry]...[entry][count u32][payload offset u64]["ZXDEMOPK"]
//   entry = [name length u32][name][mode u32][size u64][bytes]
//
// Numbers are little-endian; names are UTF-8. pack.py writes the format at
// build time; the setup program reads it back from its own file.
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

inline constexpr char kPayloadMagic[9] = "ZXDEMOPK";

struct PayloadEntry {
    std::string name;  // file name inside the installation folder
    uint32_t mode = 0644;
    std::string bytes;
};

// Reads the entries appended to the file at `path`. False when the file
// cannot be read or has no (or a damaged) payload.
bool ReadPayload(const std::wstring& path, std::vector<PayloadEntry>& entries);

}  // namespace demo
