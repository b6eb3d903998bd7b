#pragma once
// What a 7z archive declares about itself, read and judged before any
// archive reader allocates for it: the header's own packed and unpacked
// size, the number of entries, every stream's unpacked size, and each
// coder with its dictionary (or model) size. The archive reader sizes its
// buffers from these numbers, so a few hundred crafted bytes could
// otherwise ask for gigabytes in one allocation.
//
// A header packed with LZMA (as the 7z tool writes it) is unpacked here,
// within the limits, so that what it declares is judged too. Nothing else
// is unpacked. Pure function of its input; any thread.
#include <cstdint>
#include <span>
#include <string>

namespace SkinUI {

struct SkinArchiveLimits {
    uint64_t maxEntries;        // files and folders the header lists
    uint64_t maxUnpackedBytes;  // all streams together, unpacked
    // The LZMA and LZMA2 dictionary is reserved whole but filled only as far
    // as the stream unpacks; the PPMd model fills as it learns, so it gets
    // its own, smaller bound.
    uint64_t maxDictionary;
    uint64_t maxModelMemory;
    uint64_t maxHeaderBytes;  // the header once unpacked
};

// Empty when the archive keeps within `limits` (it may still be damaged in
// ways only unpacking shows); otherwise why it does not, in one sentence.
[[nodiscard]] std::wstring CheckSkinArchive(std::span<const uint8_t> archive, const SkinArchiveLimits& limits);

}  // namespace SkinUI
