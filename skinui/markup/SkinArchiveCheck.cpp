/*
 * Vets a 7z archive held in memory before the archive library opens it, and returns an empty
 * string to accept it or a sentence saying why not. CheckSkinArchive checks the fixed signature
 * header and its checksums, unpacks a stored or LZMA-packed header when needed, then walks the
 * header's stream and entry sections with a HeaderReader that keeps the first failure as its
 * reason. The Read* functions only parse into StreamsInfo, Folder and Coder values, whose spans
 * point into the header buffer. CheckStreams and CheckCoder then hold what was parsed against
 * SkinArchiveLimits: entry and stream counts, unpacked and header sizes, and the dictionary or
 * model memory each coder asks for.
 */
#include "skinui/markup/SkinArchiveCheck.h"

#include "utils/Format.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

namespace SkinUI {
namespace {

// Property ids of the 7z header.
enum : uint8_t {
    kEnd = 0x00,
    kHeader = 0x01,
    kArchiveProperties = 0x02,
    kAdditionalStreamsInfo = 0x03,
    kMainStreamsInfo = 0x04,
    kFilesInfo = 0x05,
    kPackInfo = 0x06,
    kUnpackInfo = 0x07,
    kSubStreamsInfo = 0x08,
    kSize = 0x09,
    kCrc = 0x0A,
    kFolder = 0x0B,
    kCodersUnpackSize = 0x0C,
    kNumUnpackStream = 0x0D,
    // Marks a header that is packed as a streams section of its own.
    kEncodedHeader = 0x17,
};

// Every 7z file starts with this fixed block; pack positions and the header offset count from its
// end, so absolute positions add these 32 bytes.
constexpr size_t kSignatureHeaderBytes = 32;
// Structural bounds of our own, well above what the 7z tool writes (its
// largest folder, BCJ2 with three LZMA coders, has four coders).
constexpr uint64_t kMaxCodersPerFolder = 8;
constexpr uint64_t kMaxStreamsPerCoder = 8;
// Caps a coder's property bytes; Count also refuses more bytes than remain in the header.
constexpr uint64_t kMaxPropertyBytes = 64;

// Example: 3145728 gives "3145728 bytes (3 MiB)"; the MiB figure is rounded down, and values under
// 1 MiB show bytes alone.
std::wstring Bytes(uint64_t n)
{
    if (n >= (uint64_t{1} << 20))
        return Utils::FormatString(L"%llu bytes (%llu MiB)", static_cast<unsigned long long>(n),
                                   static_cast<unsigned long long>(n >> 20));
    return Utils::FormatString(L"%llu bytes", static_cast<unsigned long long>(n));
}

// Little-endian: the bytes 0x01 0x02 read with a width of 2 give 0x0201. At most 8 bytes fit the
// result.
uint64_t ReadLe(const uint8_t* p, int bytes)
{
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

// Standard CRC-32 computed bit by bit without a table: it starts from all ones, shifts right and
// applies the reflected polynomial when the low bit is set, and inverts the result at the end.
uint32_t Crc32(std::span<const uint8_t> data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Reads the header's numbers and bytes; the first failure is kept as the
// reason and every later read fails too.
class HeaderReader {
public:
    // Holds only a view: the bytes must outlive the reader and every span that Take hands out.
    explicit HeaderReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    // Always returns false, so callers can write return r.Fail(...); a later reason never replaces
    // the first one.
    bool Fail(std::wstring why)
    {
        if (m_why.empty()) m_why = std::move(why);
        return false;
    }
    const std::wstring& Why() const { return m_why; }
    // m_at never passes the size, since Byte and Take check the remaining room before advancing.
    uint64_t Remaining() const { return m_bytes.size() - m_at; }

    bool Byte(uint8_t& out)
    {
        // Once a failure is kept, reads stop here. A parse loop that ends on a failed Byte must
        // therefore check Why() to tell a failure from a clean end.
        if (!m_why.empty()) return false;
        if (m_at >= m_bytes.size()) return Fail(L"the header ends early");
        out = m_bytes[m_at++];
        return true;
    }
    // The 7z number: the leading one bits of the first byte count the bytes
    // that follow (little-endian); the rest of the first byte is the top.
    bool Number(uint64_t& out)
    {
        uint8_t first = 0;
        if (!Byte(first)) return false;
        uint64_t value = 0;
        uint8_t mask = 0x80;
        // Example: 0x05 gives 5. The pair 0x81, 0x02 gives 2 | (0x01 << 8) = 258, because the
        // first byte's top bit counts one following byte and its low six bits become the top of
        // the value. A first byte of 0xFF is followed by eight bytes that hold the whole value.
        for (int i = 0; i < 8; ++i, mask >>= 1) {
            if ((first & mask) == 0) {
                out = value | (uint64_t{first & (mask - 1u)} << (8 * i));
                return true;
            }
            uint8_t next = 0;
            if (!Byte(next)) return false;
            value |= uint64_t{next} << (8 * i);
        }
        out = value;
        return true;
    }
    // A count of items that each take at least one header byte: a larger
    // count is a lie, and nothing is sized from it.
    bool Count(uint64_t& out, uint64_t limit, const wchar_t* what)
    {
        if (!Number(out)) return false;
        if (out > limit)
            return Fail(Utils::FormatString(L"it declares %llu %s; at most %llu are allowed",
                                            static_cast<unsigned long long>(out), what,
                                            static_cast<unsigned long long>(limit)));
        // Example: 50 items declared with 40 bytes left cannot each take one byte, so the count
        // fails before any vector is sized from it.
        if (out > Remaining())
            return Fail(Utils::FormatString(L"it declares %llu %s in a header of %llu bytes",
                                            static_cast<unsigned long long>(out), what,
                                            static_cast<unsigned long long>(m_bytes.size())));
        return true;
    }
    bool Take(uint64_t n, std::span<const uint8_t>& out)
    {
        if (!m_why.empty()) return false;
        if (n > Remaining()) return Fail(L"the header ends early");
        // The span aliases the header bytes; nothing is copied.
        out = m_bytes.subspan(m_at, static_cast<size_t>(n));
        m_at += static_cast<size_t>(n);
        return true;
    }
    bool Skip(uint64_t n)
    {
        std::span<const uint8_t> ignored;
        return Take(n, ignored);
    }
    // A property this reader does not use: its size, then its bytes.
    bool SkipProperty()
    {
        uint64_t size = 0;
        return Number(size) && Skip(size);
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_at = 0;
    std::wstring m_why;
};

// Simple coders, whose flags carry no stream counts, keep one stream in and one out.
struct Coder {
    std::span<const uint8_t> id;
    std::span<const uint8_t> properties;
    uint64_t inStreams = 1;
    uint64_t outStreams = 1;
};

// One folder: a chain of coders joined by bind pairs and fed by packedStreams packed streams.
// substreams counts the entries packed into it, which is one unless the substreams section says
// otherwise.
struct Folder {
    std::vector<Coder> coders;
    uint64_t inTotal = 0;
    uint64_t outTotal = 0;
    uint64_t packedStreams = 0;
    uint64_t mainOut = 0;               // the out stream no bind pair consumes
    std::vector<uint64_t> unpackSizes;  // one per out stream
    bool crcDefined = false;
    uint32_t crc = 0;
    uint64_t substreams = 1;
    // The folder's unpacked size is that of its main output, or zero when no sizes were read.
    uint64_t Size() const { return unpackSizes.empty() ? 0 : unpackSizes[mainOut]; }
};

// packPosition counts from the end of the signature header; packSizes and folders keep header
// order.
struct StreamsInfo {
    uint64_t packPosition = 0;
    std::vector<uint64_t> packSizes;
    std::vector<Folder> folders;
};

struct Digest {
    bool defined = false;
    uint32_t crc = 0;
};

// A nonzero allDefined means every item has a checksum. Otherwise a bit vector, most significant
// bit first, says which items do, and each defined item then has a four-byte little-endian CRC.
// Example: 10 items take two bytes of bits, and item 9 is bit 0x40 of the second byte.
bool ReadDigests(HeaderReader& r, uint64_t count, std::vector<Digest>& out)
{
    uint8_t allDefined = 0;
    if (!r.Byte(allDefined)) return false;
    out.assign(static_cast<size_t>(count), {});
    std::span<const uint8_t> bits;
    // bits stays empty when allDefined is set, and the loop never indexes it then, because the ||
    // stops at allDefined.
    if (!allDefined && !r.Take((count + 7) / 8, bits)) return false;
    for (uint64_t i = 0; i < count; ++i) {
        out[i].defined = allDefined || (bits[i / 8] & (0x80u >> (i % 8)));
        std::span<const uint8_t> crc;
        if (out[i].defined) {
            if (!r.Take(4, crc)) return false;
            out[i].crc = static_cast<uint32_t>(ReadLe(crc.data(), 4));
        }
    }
    return true;
}

// Packed streams may outnumber entries, so their count is bounded by entries times streams per
// coder. Sizes are required, checksums are read and dropped, and other properties are skipped.
bool ReadPackInfo(HeaderReader& r, StreamsInfo& info, const SkinArchiveLimits& limits)
{
    uint64_t count = 0;
    if (!r.Number(info.packPosition) || !r.Count(count, limits.maxEntries * kMaxStreamsPerCoder, L"packed streams"))
        return false;
    for (uint8_t type = 0; r.Byte(type) && type != kEnd;) {
        if (type == kSize) {
            info.packSizes.resize(static_cast<size_t>(count));
            for (uint64_t& size : info.packSizes)
                if (!r.Number(size)) return false;
        } else if (type == kCrc) {
            std::vector<Digest> ignored;
            if (!ReadDigests(r, count, ignored)) return false;
        } else if (!r.SkipProperty()) {
            return false;
        }
    }
    // The loop also ends when Byte fails, which must not pass as a clean end.
    if (!r.Why().empty()) return false;
    if (info.packSizes.size() != count) return r.Fail(L"its packed streams have no sizes");
    return true;
}

// Reads one folder's coders, its bind pairs and, when there are several, which coder inputs are
// packed streams. Example: a BCJ2 folder with three LZMA coders has 4+1+1+1 = 7 inputs and 4
// outputs, so it has 3 bind pairs and 7 − 3 = 4 packed streams.
bool ReadFolder(HeaderReader& r, Folder& folder)
{
    uint64_t coders = 0;
    if (!r.Count(coders, kMaxCodersPerFolder, L"coders in one stream")) return false;
    if (coders == 0) return r.Fail(L"a stream has no coder");
    folder.coders.resize(static_cast<size_t>(coders));
    for (Coder& coder : folder.coders) {
        uint8_t flags = 0;
        if (!r.Byte(flags)) return false;
        // The low four flag bits give the id length, 0x10 adds stream counts and 0x20 adds
        // properties; the top two bits are refused.
        if (flags & 0xC0) return r.Fail(L"a coder uses reserved flags");
        if (!r.Take(flags & 0x0F, coder.id)) return false;
        if (flags & 0x10) {
            if (!r.Count(coder.inStreams, kMaxStreamsPerCoder, L"streams into one coder") ||
                !r.Count(coder.outStreams, kMaxStreamsPerCoder, L"streams out of one coder"))
                return false;
            if (coder.inStreams == 0 || coder.outStreams == 0) return r.Fail(L"a coder has no stream");
        }
        if (flags & 0x20) {
            uint64_t size = 0;
            if (!r.Count(size, kMaxPropertyBytes, L"bytes of coder properties") || !r.Take(size, coder.properties))
                return false;
        }
        folder.inTotal += coder.inStreams;
        folder.outTotal += coder.outStreams;
    }
    // Every output but one feeds another coder's input. outTotal is at least one, since each coder
    // has an output, so this does not wrap.
    const uint64_t bindPairs = folder.outTotal - 1;
    if (folder.inTotal < bindPairs) return r.Fail(L"a stream binds more coder streams than it has");
    std::vector<bool> outBound(static_cast<size_t>(folder.outTotal), false);
    for (uint64_t i = 0; i < bindPairs; ++i) {
        uint64_t in = 0, out = 0;
        if (!r.Number(in) || !r.Number(out)) return false;
        if (in >= folder.inTotal || out >= folder.outTotal)
            return r.Fail(L"a bind pair names a stream that is not there");
        outBound[static_cast<size_t>(out)] = true;
    }
    // The main output is the first one that no bind pair names; its size becomes the folder's
    // size.
    const auto unbound = std::find(outBound.begin(), outBound.end(), false);
    if (unbound == outBound.end()) return r.Fail(L"a stream has no output");
    folder.mainOut = static_cast<uint64_t>(unbound - outBound.begin());
    folder.packedStreams = folder.inTotal - bindPairs;
    // With one packed stream its index is implied; with more, each index is listed and only
    // range-checked.
    if (folder.packedStreams > 1) {
        for (uint64_t i = 0; i < folder.packedStreams; ++i) {
            uint64_t index = 0;
            if (!r.Number(index)) return false;
            if (index >= folder.inTotal) return r.Fail(L"a packed stream names a coder stream that is not there");
        }
    }
    return true;
}

// Reads the folder list, then one unpacked size per coder output in folder order, then optional
// per-folder checksums. A folder list stored outside the header is refused.
bool ReadUnpackInfo(HeaderReader& r, StreamsInfo& info, const SkinArchiveLimits& limits)
{
    uint8_t type = 0;
    uint64_t count = 0;
    if (!r.Byte(type)) return false;
    if (type != kFolder) return r.Fail(L"its stream list is malformed");
    if (!r.Count(count, limits.maxEntries, L"streams")) return false;
    uint8_t external = 0;
    if (!r.Byte(external)) return false;
    if (external) return r.Fail(L"its stream list lies outside the header");
    info.folders.resize(static_cast<size_t>(count));
    for (Folder& folder : info.folders)
        if (!ReadFolder(r, folder)) return false;
    if (!r.Byte(type)) return false;
    if (type != kCodersUnpackSize) return r.Fail(L"its streams have no unpacked sizes");
    for (Folder& folder : info.folders) {
        folder.unpackSizes.resize(static_cast<size_t>(folder.outTotal));
        for (uint64_t& size : folder.unpackSizes)
            if (!r.Number(size)) return false;
    }
    while (r.Byte(type) && type != kEnd) {
        // This section holds one digest per folder; a folder without one keeps crcDefined false.
        if (type == kCrc) {
            std::vector<Digest> digests;
            if (!ReadDigests(r, count, digests)) return false;
            for (size_t i = 0; i < digests.size(); ++i) {
                info.folders[i].crcDefined = digests[i].defined;
                info.folders[i].crc = digests[i].crc;
            }
        } else if (!r.SkipProperty()) {
            return false;
        }
    }
    return r.Why().empty();
}

// The sections are optional but ordered: entries per folder (one each by default), then the sizes
// of all but the last entry of each folder, then checksums. The last entry's size is the
// remainder. Example: a folder of 100 bytes with three entries lists two sizes, say 30 and 50,
// which leaves 20.
bool ReadSubStreamsInfo(HeaderReader& r, StreamsInfo& info, const SkinArchiveLimits& limits)
{
    uint8_t type = 0;
    if (!r.Byte(type)) return false;
    uint64_t entries = 0;
    if (type == kNumUnpackStream) {
        for (Folder& folder : info.folders) {
            if (!r.Count(folder.substreams, limits.maxEntries, L"entries in one stream")) return false;
            entries += folder.substreams;
            // The running total bounds the entries across all folders, not just within one.
            if (entries > limits.maxEntries)
                return r.Fail(Utils::FormatString(L"it declares more than %llu entries with contents",
                                                  static_cast<unsigned long long>(limits.maxEntries)));
        }
        if (!r.Byte(type)) return false;
    }
    if (type == kSize) {
        for (const Folder& folder : info.folders) {
            uint64_t sum = 0;
            for (uint64_t i = 1; i < folder.substreams; ++i) {
                uint64_t size = 0;
                if (!r.Number(size)) return false;
                // Subtracting first keeps the sum from overflowing, and sum never exceeds Size().
                if (size > folder.Size() - sum)
                    return r.Fail(L"its entries' sizes add up to more than their stream holds");
                sum += size;
            }
        }
        if (!r.Byte(type)) return false;
    }
    while (type != kEnd) {
        if (type == kCrc) {
            // Digests are listed only for entries whose CRC the folder does not already give, so a
            // single-entry folder with a defined CRC needs none. Example: folders with 3 entries,
            // 1 entry with a CRC and 1 entry without take 4 digests.
            uint64_t unknown = 0;
            for (const Folder& folder : info.folders)
                if (folder.substreams != 1 || !folder.crcDefined) unknown += folder.substreams;
            std::vector<Digest> ignored;
            if (!ReadDigests(r, unknown, ignored)) return false;
        } else if (!r.SkipProperty()) {
            return false;
        }
        if (!r.Byte(type)) return false;
    }
    return true;
}

// Each of the three sections is optional, but they must come in this order, followed by kEnd.
bool ReadStreamsInfo(HeaderReader& r, StreamsInfo& info, const SkinArchiveLimits& limits)
{
    uint8_t type = 0;
    if (!r.Byte(type)) return false;
    if (type == kPackInfo) {
        if (!ReadPackInfo(r, info, limits) || !r.Byte(type)) return false;
    }
    if (type == kUnpackInfo) {
        if (!ReadUnpackInfo(r, info, limits) || !r.Byte(type)) return false;
    }
    if (type == kSubStreamsInfo) {
        if (!ReadSubStreamsInfo(r, info, limits) || !r.Byte(type)) return false;
    }
    if (type != kEnd) return r.Fail(L"its stream information is malformed");
    return true;
}

// ---- judging what was declared ----------------------------------------------

struct Method {
    const wchar_t* name;
    std::initializer_list<uint8_t> id;
};

// The coders the archive reader unpacks; anything else (encryption
// included) is refused here rather than met half-way through the skin.
constexpr Method kMethods[] = {
    {L"Copy", {0x00}},
    {L"Delta", {0x03}},
    {L"BCJ", {0x03, 0x03, 0x01, 0x03}},
    {L"BCJ2", {0x03, 0x03, 0x01, 0x1B}},
    {L"PPC", {0x03, 0x03, 0x02, 0x05}},
    {L"IA64", {0x03, 0x03, 0x04, 0x01}},
    {L"ARM", {0x03, 0x03, 0x05, 0x01}},
    {L"ARMT", {0x03, 0x03, 0x07, 0x01}},
    {L"SPARC", {0x03, 0x03, 0x08, 0x05}},
    {L"LZMA", {0x03, 0x01, 0x01}},
    {L"LZMA2", {0x21}},
    {L"PPMd", {0x03, 0x04, 0x01}},
    {L"Deflate", {0x04, 0x01, 0x08}},
    {L"BZip2", {0x04, 0x02, 0x02}},
};

// Matches the whole id, length included, so an empty or a longer id finds no method.
const Method* FindMethod(std::span<const uint8_t> id)
{
    for (const Method& method : kMethods)
        if (std::equal(id.begin(), id.end(), method.id.begin(), method.id.end())) return &method;
    return nullptr;
}

bool IsMethod(const Coder& coder, const wchar_t* name)
{
    const Method* method = FindMethod(coder.id);
    return method && std::wstring_view(method->name) == name;
}

// Example: the bytes 0x03 0x01 print as 0301.
std::wstring HexId(std::span<const uint8_t> id)
{
    std::wstring text;
    for (uint8_t byte : id) text += Utils::FormatString(L"%02X", byte);
    return text.empty() ? L"(empty)" : text;
}

// The memory a coder asks for by its properties: the dictionary of LZMA and
// LZMA2, the model of PPMd. The other coders use small fixed amounts.
bool CheckCoder(HeaderReader& r, const Coder& coder, const SkinArchiveLimits& limits)
{
    const Method* method = FindMethod(coder.id);
    if (!method) return r.Fail(L"it uses coder " + HexId(coder.id) + L", which the skin reader does not unpack");
    const std::wstring_view name = method->name;
    const bool bcj2 = name == L"BCJ2";
    // BCJ2 takes four inputs and every other coder takes one; every listed coder has one output.
    if (coder.inStreams != (bcj2 ? 4u : 1u) || coder.outStreams != 1)
        return r.Fail(std::wstring(L"its ") + method->name + L" coder has the wrong number of streams");
    const auto& p = coder.properties;
    uint64_t memory = 0;
    if (name == L"LZMA" || name == L"PPMd") {
        if (p.size() != 5) return r.Fail(std::wstring(L"its ") + method->name + L" coder properties are malformed");
        // Bytes one to four, little-endian, hold the dictionary size for LZMA and the model size
        // for PPMd.
        memory = ReadLe(p.data() + 1, 4);
    } else if (name == L"LZMA2") {
        if (p.size() != 1 || p[0] > 40) return r.Fail(L"its LZMA2 coder properties are malformed");
        // LZMA2 packs the dictionary into one byte p: even values give 2 << (p/2 + 11) and odd
        // ones 3 << (p/2 + 11). Example: 0 gives 4 KiB, 18 gives 2 MiB and 19 gives 3 MiB, while
        // 40 stands for 4 GiB minus one. With a 64 MiB limit, 28 (64 MiB) passes and 29 (96 MiB)
        // is refused.
        memory = p[0] == 40 ? 0xFFFFFFFFu : (uint64_t{2} | (p[0] & 1u)) << (p[0] / 2 + 11);
    }
    // Coders other than LZMA, LZMA2 and PPMd keep memory at zero and always pass.
    const bool model = name == L"PPMd";
    const uint64_t allowed = model ? limits.maxModelMemory : limits.maxDictionary;
    if (memory > allowed)
        return r.Fail(std::wstring(L"its ") + method->name + L" coder asks for " + Bytes(memory) +
                      (model ? L" of model memory" : L" of dictionary") + L"; at most " + Bytes(allowed) +
                      L" is allowed");
    return true;
}

// Every stream's coders and sizes, and where its packed bytes lie.
bool CheckStreams(HeaderReader& r, const StreamsInfo& info, uint64_t archiveSize, uint64_t maxUnpacked,
                  const wchar_t* what, const SkinArchiveLimits& limits)
{
    // Positions are checked by subtraction, so no sum can overflow; the caller has made sure
    // archiveSize is at least 32. Example: a 1000-byte archive with pack position 900 puts the
    // packed bytes at 932; sizes 50 then 30 fail, since 30 exceeds the 18 bytes left after 982.
    if (info.packPosition > archiveSize - kSignatureHeaderBytes) return r.Fail(L"its packed streams lie past its end");
    uint64_t packedEnd = kSignatureHeaderBytes + info.packPosition;
    for (uint64_t size : info.packSizes) {
        if (size > archiveSize - packedEnd) return r.Fail(L"its packed streams lie past its end");
        packedEnd += size;
    }
    uint64_t packedStreams = 0, unpacked = 0;
    for (const Folder& folder : info.folders) {
        for (const Coder& coder : folder.coders)
            if (!CheckCoder(r, coder, limits)) return false;
        // The packed streams the folders use are added up and must not exceed the sizes listed.
        packedStreams += folder.packedStreams;
        // Each output, intermediate ones included, is held to the limit, and the folders' main
        // sizes are held to it together as well.
        for (uint64_t size : folder.unpackSizes)
            if (size > maxUnpacked)
                return r.Fail(L"a " + std::wstring(what) + L" stream unpacks to " + Bytes(size) + L"; at most " +
                              Bytes(maxUnpacked) + L" is allowed");
        unpacked += folder.Size();
        if (unpacked > maxUnpacked)
            return r.Fail(L"its " + std::wstring(what) + L" streams unpack to more than " + Bytes(maxUnpacked) +
                          L" in all");
    }
    if (packedStreams > info.packSizes.size()) return r.Fail(L"its streams name more packed streams than it has");
    return true;
}

// Only the entry count is judged; every property that follows is skipped unread.
bool CheckFilesInfo(HeaderReader& r, const SkinArchiveLimits& limits)
{
    uint64_t files = 0;
    if (!r.Count(files, limits.maxEntries, L"entries")) return false;
    for (uint8_t type = 0; r.Byte(type) && type != kEnd;)
        if (!r.SkipProperty()) return false;
    return r.Why().empty();
}

// Expects optional archive properties (skipped), the main streams (parsed, then checked against
// the data limits), the entries, then kEnd. A header with additional streams is refused.
bool CheckHeader(HeaderReader& r, uint64_t archiveSize, const SkinArchiveLimits& limits)
{
    uint8_t type = 0;
    if (!r.Byte(type)) return false;
    if (type == kArchiveProperties) {
        for (uint8_t property = 0; r.Byte(property) && property != kEnd;)
            if (!r.SkipProperty()) return false;
        if (!r.Byte(type)) return false;
    }
    if (type == kAdditionalStreamsInfo) return r.Fail(L"it has additional header streams");
    if (type == kMainStreamsInfo) {
        StreamsInfo info;
        if (!ReadStreamsInfo(r, info, limits) ||
            !CheckStreams(r, info, archiveSize, limits.maxUnpackedBytes, L"data", limits) || !r.Byte(type))
            return false;
    }
    if (type == kFilesInfo) {
        if (!CheckFilesInfo(r, limits) || !r.Byte(type)) return false;
    }
    if (type != kEnd) return r.Fail(L"its header is malformed");
    return true;
}

// The header packed with LZMA, unpacked by the archive library's LZMA
// filter: its stand-alone form is the coder's five property bytes, the
// unpacked size, then the packed bytes.
bool UnpackLzma(std::span<const uint8_t> properties, std::span<const uint8_t> packed, uint64_t size,
                std::vector<uint8_t>& out)
{
    // The 13 leading bytes are the five coder property bytes, which CheckCoder has already
    // required for LZMA, and the eight-byte little-endian unpacked size.
    std::vector<uint8_t> alone(13 + packed.size());
    std::copy(properties.begin(), properties.end(), alone.begin());
    for (int i = 0; i < 8; ++i) alone[5 + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
    std::copy(packed.begin(), packed.end(), alone.begin() + 13);
    archive* reader = archive_read_new();
    archive_entry* entry = nullptr;
    // The raw format hands back the whole filtered stream as a single entry.
    bool ok = archive_read_append_filter(reader, ARCHIVE_FILTER_LZMA) == ARCHIVE_OK &&
              archive_read_support_format_raw(reader) == ARCHIVE_OK &&
              archive_read_open_memory(reader, alone.data(), alone.size()) == ARCHIVE_OK &&
              archive_read_next_header(reader, &entry) == ARCHIVE_OK;
    out.assign(static_cast<size_t>(size), 0);
    size_t got = 0;
    while (ok && got < out.size()) {
        const la_ssize_t n = archive_read_data(reader, out.data() + got, out.size() - got);
        // A short or failed read leaves got below size, so the result is false.
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    archive_read_free(reader);
    return ok && got == out.size();
}

// The encoded header is itself a streams section. It is held to the header size limit and must be
// one folder with one coder and one packed stream. It is unpacked by Copy or LZMA, then checked
// against the folder's CRC when one is given.
bool UnpackHeader(HeaderReader& r, std::span<const uint8_t> archive, const SkinArchiveLimits& limits,
                  std::vector<uint8_t>& header)
{
    StreamsInfo info;
    if (!ReadStreamsInfo(r, info, limits) ||
        !CheckStreams(r, info, archive.size(), limits.maxHeaderBytes, L"header", limits))
        return false;
    if (info.folders.size() != 1 || info.packSizes.size() != 1 || info.folders[0].coders.size() != 1)
        return r.Fail(L"its header is packed in an unusual way");
    const Folder& folder = info.folders[0];
    const Coder& coder = folder.coders[0];
    // The packed bytes are bounded too, although CheckStreams already keeps them inside the
    // archive.
    if (info.packSizes[0] > limits.maxHeaderBytes)
        return r.Fail(L"its header is packed into " + Bytes(info.packSizes[0]) + L"; at most " +
                      Bytes(limits.maxHeaderBytes) + L" is allowed");
    const auto packed = archive.subspan(static_cast<size_t>(kSignatureHeaderBytes + info.packPosition),
                                        static_cast<size_t>(info.packSizes[0]));
    if (IsMethod(coder, L"Copy")) {
        if (folder.Size() != packed.size()) return r.Fail(L"its stored header has the wrong size");
        header.assign(packed.begin(), packed.end());
    } else if (IsMethod(coder, L"LZMA")) {
        if (!UnpackLzma(coder.properties, packed, folder.Size(), header))
            return r.Fail(L"its packed header is damaged");
    } else {
        return r.Fail(L"its header is packed with a coder other than LZMA");
    }
    if (folder.crcDefined && Crc32(header) != folder.crc) return r.Fail(L"its packed header fails its checksum");
    return true;
}

}  // namespace

// Returns an empty string when the archive is within limits, or else the first reason it is not.
// An archive whose header size is zero is accepted with nothing further checked.
std::wstring CheckSkinArchive(std::span<const uint8_t> archive, const SkinArchiveLimits& limits)
{
    static constexpr uint8_t kSignature[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
    if (archive.size() < kSignatureHeaderBytes || !std::equal(kSignature, kSignature + 6, archive.data()))
        return L"it is not a 7z archive";
    // The signature header holds a CRC at offset 8 over bytes 12 to 31, the header's offset at 12
    // and its size at 20 (both counted from byte 32), and the header's CRC at 28.
    if (Crc32(archive.subspan(12, 20)) != ReadLe(archive.data() + 8, 4)) return L"its signature header is damaged";
    const uint64_t offset = ReadLe(archive.data() + 12, 8), size = ReadLe(archive.data() + 20, 8);
    const uint64_t room = archive.size() - kSignatureHeaderBytes;
    // Compared by subtraction so that a huge offset or size cannot wrap.
    if (offset > room || size > room - offset) return L"its header lies past its end";
    if (size > limits.maxHeaderBytes)
        return L"its header takes " + Bytes(size) + L"; at most " + Bytes(limits.maxHeaderBytes) + L" is allowed";
    if (size == 0) return {};  // an empty archive
    auto header = archive.subspan(static_cast<size_t>(kSignatureHeaderBytes + offset), static_cast<size_t>(size));
    if (Crc32(header) != ReadLe(archive.data() + 28, 4)) return L"its header fails its checksum";

    // Declared here so that the header span taken from it stays valid through CheckHeader.
    std::vector<uint8_t> unpacked;
    HeaderReader outer(header);
    uint8_t type = 0;
    if (!outer.Byte(type)) return outer.Why();
    if (type == kEncodedHeader) {
        if (!UnpackHeader(outer, archive, limits, unpacked)) return outer.Why();
        header = unpacked;
        // The unpacked header must begin with kHeader; a header that is encoded again is refused
        // below.
        HeaderReader check(header);
        if (!check.Byte(type)) return check.Why();
    }
    if (type != kHeader) return L"its header is malformed";
    // The inner reader starts after the kHeader byte, so it parses only the header's body.
    HeaderReader inner(header.subspan(1));
    if (!CheckHeader(inner, archive.size(), limits)) return inner.Why();
    return {};
}

}  // namespace SkinUI
