#pragma once
// The demo package is a self-extracting program: the setup program's own
// bytes, followed by the files it installs, followed by an index and a footer.
//
//   [setup program][entry]...[entry][count u32][payload offset u64]["ZXDEMOPK"]
//   entry = [name length u32][name][mode u32][size u64][bytes]
//
// Numbers are little-endian.
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

inline constexpr char kPayloadMagic[9] = "ZXDEMOPK";

struct PayloadEntry {
    std::string name;   // file name inside the installation folder
    uint32_t mode = 0644;
    std::string bytes;
};

// Appends the entries and the footer to `out` (which already holds the setup program).
void AppendPayload(std::string& out, const std::vector<PayloadEntry>& entries);

// Reads the entries appended to the file at `path`. False when the file has
// no (or a damaged) payload.
bool ReadPayload(const std::string& path, std::vector<PayloadEntry>& entries);

}  // namespace demo
