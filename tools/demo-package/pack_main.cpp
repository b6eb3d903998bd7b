// Builds the demo package: the setup program with the product, the
// uninstaller and a data file appended (DemoPayload.h).
//
//   zx_demo_pack OUT SETUP NAME=FILE... [--filler NAME BYTES]
//
// The filler is deterministic pseudo-random data, so the package is the same
// for the same programs and exceeds the downloader's minimum size.
#include "DemoPayload.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

namespace {

bool Load(const std::string& path, std::string& bytes, uint32_t& mode) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    struct stat st {};
    mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0644;
    return true;
}

std::string Filler(size_t size) {
    std::string out(size, '\0');
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        out[i] = static_cast<char>(x >> 56);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: zx_demo_pack OUT SETUP NAME=FILE... [--filler NAME BYTES]\n";
        return 2;
    }
    std::string package;
    uint32_t mode = 0;
    if (!Load(argv[2], package, mode)) {
        std::cerr << "cannot read " << argv[2] << "\n";
        return 1;
    }
    std::vector<demo::PayloadEntry> entries;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--filler" && i + 2 < argc) {
            entries.push_back({argv[i + 1], 0644, Filler(std::strtoull(argv[i + 2], nullptr, 10))});
            i += 2;
            continue;
        }
        const size_t eq = a.find('=');
        demo::PayloadEntry e;
        if (eq == std::string::npos || !Load(a.substr(eq + 1), e.bytes, e.mode)) {
            std::cerr << "bad entry " << a << "\n";
            return 1;
        }
        e.name = a.substr(0, eq);
        entries.push_back(std::move(e));
    }
    demo::AppendPayload(package, entries);
    const std::string tmp = std::string(argv[1]) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << package;
        if (!out) {
            std::cerr << "cannot write " << tmp << "\n";
            return 1;
        }
    }
    ::chmod(tmp.c_str(), 0755);
    if (std::rename(tmp.c_str(), argv[1]) != 0) return 1;
    return 0;
}
