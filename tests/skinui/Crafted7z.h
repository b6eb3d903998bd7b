#pragma once
// 7z archives written field by field, so that a test can declare what the
// 7z tool never would: any coder and properties, sizes that disagree with
// the bytes, any number of entries, a header behind an encoded-header record.
// One stream (folder) of one coder; the entries are its parts, in order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SkinUITest {

class Crafted7z {
public:
    struct Entry {
        std::string name;  // ASCII
        uint64_t size;
    };

    std::vector<uint8_t> coderId{0x00};  // Copy
    std::vector<uint8_t> coderProperties;
    std::string packed;  // the stream's packed bytes
    std::vector<Entry> entries;
    std::optional<uint64_t> streamSize;  // unpacked; default: the entries' sum
    // The header stored after the data and named by an encoded-header record
    // with this coder and unpacked size (default: stored, its real size).
    bool encodedHeader = false;
    std::vector<uint8_t> headerCoderId{0x00};
    std::vector<uint8_t> headerCoderProperties;
    std::optional<uint64_t> headerUnpackedSize;

    // Entries stored as they are: the honest case the others bend.
    static Crafted7z Stored(const std::vector<std::pair<std::string, std::string>>& files)
    {
        Crafted7z archive;
        for (const auto& [name, bytes] : files) {
            archive.entries.push_back({name, bytes.size()});
            archive.packed += bytes;
        }
        return archive;
    }

    std::string Bytes() const
    {
        uint64_t total = 0;
        for (const Entry& entry : entries) total += entry.size;
        std::string header;
        header += '\x01';  // header
        header += '\x04';  // main streams
        PackInfo(header, 0, packed.size());
        Folder(header, coderId, coderProperties, streamSize.value_or(total));
        header += '\x08';  // the entries' parts of the stream
        header += '\x0D';
        Number(header, entries.size());
        header += '\x09';
        for (size_t i = 0; i + 1 < entries.size(); ++i) Number(header, entries[i].size);
        header += '\x00';
        header += '\x00';  // end of main streams
        header += '\x05';  // files
        Number(header, entries.size());
        std::string names(1, '\0');  // not external
        for (const Entry& entry : entries) {
            for (char c : entry.name) names += {c, '\0'};
            names += {'\0', '\0'};
        }
        header += '\x11';
        Number(header, names.size());
        header += names;
        header += '\x00';
        header += '\x00';  // end of header

        std::string body = packed;
        std::string next = header;
        if (encodedHeader) {
            next.clear();
            next += '\x17';
            PackInfo(next, packed.size(), header.size());
            Folder(next, headerCoderId, headerCoderProperties, headerUnpackedSize.value_or(header.size()));
            next += '\x00';
            body += header;
        }
        std::string start(20, '\0');
        Put(start, 0, body.size(), 8);
        Put(start, 8, next.size(), 8);
        Put(start, 16, Crc(next), 4);
        std::string signature = std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8);
        std::string crc(4, '\0');
        Put(crc, 0, Crc(start), 4);
        return signature + crc + start + body + next;
    }

    static uint32_t Crc(const std::string& data)
    {
        uint32_t crc = 0xFFFFFFFFu;
        for (unsigned char byte : data) {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }

private:
    // Any value as 0xFF and eight bytes; small ones in one byte.
    static void Number(std::string& out, uint64_t value)
    {
        if (value < 0x80) {
            out += static_cast<char>(value);
            return;
        }
        out += '\xFF';
        for (int i = 0; i < 8; ++i) out += static_cast<char>(value >> (8 * i));
    }
    static void Put(std::string& out, size_t at, uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    }
    static void PackInfo(std::string& out, uint64_t position, uint64_t size)
    {
        out += '\x06';
        Number(out, position);
        Number(out, 1);
        out += '\x09';
        Number(out, size);
        out += '\x00';
    }
    static void Folder(std::string& out, const std::vector<uint8_t>& id, const std::vector<uint8_t>& properties,
                       uint64_t unpackedSize)
    {
        out += '\x07';
        out += '\x0B';
        Number(out, 1);
        out += '\x00';   // not external
        Number(out, 1);  // one coder
        out += static_cast<char>(id.size() | (properties.empty() ? 0 : 0x20));
        out.append(id.begin(), id.end());
        if (!properties.empty()) {
            Number(out, properties.size());
            out.append(properties.begin(), properties.end());
        }
        out += '\x0C';
        Number(out, unpackedSize);
        out += '\x00';
    }
};

}  // namespace SkinUITest
