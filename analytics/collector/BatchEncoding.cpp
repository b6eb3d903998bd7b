/*
 * Turns one batch of record text into the form body that is posted: EncodeBatchBody gzips the
 * text, Base64-encodes the compressed bytes, then percent-encodes that text for a form field. Only
 * GzipCompress can fail, and its failure ends the chain with an empty result and one diagnostic
 * line.
 */
#include "analytics/collector/BatchEncoding.h"

#include <zlib.h>

#include <climits>

#include "analytics/collector/Diagnostics.h"

namespace usage_analytics {

std::optional<std::string> GzipCompress(std::string_view text) {
    z_stream stream{};
    // Window bits 31 is 15 plus 16, which asks zlib for a gzip header and trailer instead of a
    // zlib wrapper; from here on every path must call deflateEnd.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        WriteDiagnostic("deflateInit2 failed while compressing.");
        return std::nullopt;
    }
    // avail_in is a uInt, so a larger input cannot be passed in one call and is refused.
    if (text.size() > UINT_MAX) {
        deflateEnd(&stream);
        WriteDiagnostic("Exception during zlib compression: (" + std::to_string(Z_BUF_ERROR) + ") input too large");
        return std::nullopt;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());

    constexpr size_t kChunk = 32768;
    std::string out;
    char chunk[kChunk];
    int code = Z_OK;
    // With Z_FINISH, deflate returns Z_OK while output space ran out and returns Z_STREAM_END once
    // the trailer is written; each pass keeps only kChunk minus the unused space.
    do {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = kChunk;
        code = deflate(&stream, Z_FINISH);
        out.append(chunk, kChunk - stream.avail_out);
    } while (code == Z_OK);
    const std::string message = stream.msg ? stream.msg : "";
    deflateEnd(&stream);
    if (code != Z_STREAM_END) {
        WriteDiagnostic("Exception during zlib compression: (" + std::to_string(code) + ") " + message);
        return std::nullopt;
    }
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every started 3-byte group yields 4 characters; for example, 5 bytes reserve (5+2)/3*4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t n = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) |
                           uint32_t(uint8_t(bytes[i + 2]));
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    // A 1-byte tail gives two characters plus "==", and a 2-byte tail gives three plus "="; for
    // example, "M" (0x4D) gives n = 0x4D0000, which becomes "TQ==".
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (rest == 2) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Only unreserved characters pass, so Base64's '+', '/' and '=' become %2B, %2F and %3D.
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (keep) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> EncodeBatchBody(std::string_view batchText) {
    const std::optional<std::string> compressed = GzipCompress(batchText);
    if (!compressed) return std::nullopt;
    return "data_list=" + UrlEncode(Base64Encode(*compressed)) + "&gzip=1";
}

}  // namespace usage_analytics
