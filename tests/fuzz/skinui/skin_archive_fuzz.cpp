// The 7z skin archive reader on any bytes: open, list, look up, read.
// Run under the fuzzer's allocation limit, so an archive that makes the
// reader ask for more than its bounds allow is a finding.
#include "FuzzOptions.h"
#include "platform/DebugOutput.h"
#include "skinui/markup/SkinArchive.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace {

void Exercise(std::span<const uint8_t> bytes) {
    auto archive = SkinUI::SkinArchive::OpenFromMemory(bytes);
    if (!archive) return;
    std::vector<uint8_t> out;
    for (const auto& entry : archive->Entries()) {
        const int position = archive->Find(entry.name);
        (void)archive->Read(position, out);
    }
    (void)archive->Find(L"MainWnd.xml");
}

uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

uint64_t ReadLe(const uint8_t* p, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

void WriteLe(uint8_t* p, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Makes the two checksums of the signature header right (the header's and
// its own). False when there is nothing to repair.
bool RepairChecksums(std::vector<uint8_t>& bytes) {
    if (bytes.size() < 32) return false;
    const std::vector<uint8_t> before(bytes.begin() + 8, bytes.begin() + 32);
    const uint64_t offset = ReadLe(&bytes[12], 8), size = ReadLe(&bytes[20], 8), room = bytes.size() - 32;
    if (offset <= room && size <= room - offset)
        WriteLe(&bytes[28], Crc32(&bytes[32 + offset], static_cast<size_t>(size)), 4);
    WriteLe(&bytes[8], Crc32(&bytes[12], 20), 4);
    return !std::equal(before.begin(), before.end(), bytes.begin() + 8);
}

}  // namespace

// Nearly every input is refused or damaged, and each says why in a trace
// line: formatted as always, but not written, or the log would outgrow
// the disk within minutes.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetDebugSink([](std::wstring_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Exercise({data, size});
    // Checksums stop almost every mutation at the first gate; the same bytes
    // with them made right reach the header's structure and the unpacking.
    std::vector<uint8_t> repaired(data, data + size);
    if (RepairChecksums(repaired)) Exercise(repaired);
    return 0;
}
