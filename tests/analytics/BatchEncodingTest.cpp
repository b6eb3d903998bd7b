// gzip + Base64 + URL-encoding of a batch, checked by decoding it again.
#include <gtest/gtest.h>
#include <zlib.h>

#include "analytics/collector/BatchEncoding.h"

using namespace usage_analytics;

namespace {

// Reverses GzipCompress without using the code under test. Each pass gives inflate a fresh
// 4096-byte window and keeps only the bytes it filled (sizeof chunk minus avail_out). The loop
// ends on any code other than Z_OK, and only Z_STREAM_END, reached once the whole stream was
// consumed, yields the text. Truncated or damaged input gives a marker string that no expected
// value equals.
std::string Gunzip(const std::string& bytes) {
    z_stream s{};
    if (inflateInit2(&s, 31) != Z_OK) return "<init failed>";
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char chunk[4096];
    int code = Z_OK;
    while (code == Z_OK) {
        s.next_out = reinterpret_cast<Bytef*>(chunk);
        s.avail_out = sizeof chunk;
        code = inflate(&s, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - s.avail_out);
    }
    inflateEnd(&s);
    return code == Z_STREAM_END ? out : "<corrupt>";
}

// Each character adds six bits, and whenever eight are pending the top eight are emitted. For
// "Zg==": Z (25) leaves 6 bits, then g (32) makes the buffer 1632 with 12 bits, so 4 remain and
// (1632 >> 4) & 0xFF = 102, the byte 'f'. The first '=' ends decoding.
std::string Base64Decode(const std::string& text) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        buffer = (buffer << 6) | static_cast<uint32_t>(alphabet.find(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

// Turns each %XX into the byte with that hex value, e.g. "%2B" into '+' (43), and skips the two
// digits. A '%' without two characters after it is copied as is.
std::string UrlDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

TEST(BatchEncoding, Base64Vectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "+/+/"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Base64Encode(in), out) << in;
}

TEST(BatchEncoding, UrlEncodingKeepsOnlyUnreservedBytes) {
    EXPECT_EQ(UrlEncode("aZ09-._~"), "aZ09-._~");
    EXPECT_EQ(UrlEncode("+/= &\xe4"), "%2B%2F%3D%20%26%E4");
}

TEST(BatchEncoding, GzipHeaderAndRoundTrip) {
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "{\"n\":" + std::to_string(i) + "},";  // spans several 32 KiB chunks
    for (const std::string& text : {std::string("[]"), std::string("[{\"k\":\"\xe4\xb8\xad\"}]"), big}) {
        const auto gz = GzipCompress(text);
        ASSERT_TRUE(gz.has_value());
        // A gzip member has at least a ten-byte header and an eight-byte trailer, so 18 bytes is
        // the smallest possible output.
        ASSERT_GE(gz->size(), 18u);
        EXPECT_EQ(static_cast<unsigned char>((*gz)[0]), 0x1f);
        EXPECT_EQ(static_cast<unsigned char>((*gz)[1]), 0x8b);
        EXPECT_EQ(static_cast<unsigned char>((*gz)[2]), 8);  // deflate
        EXPECT_EQ(static_cast<unsigned char>((*gz)[8]), 2);  // XFL: best compression (level 9)
        EXPECT_EQ(Gunzip(*gz), text);
    }
}

TEST(BatchEncoding, FormBodyDecodesToTheBatch) {
    const std::string batch = "[{\"a\":\"b+c/d=e\"}]";
    const auto body = EncodeBatchBody(batch);
    ASSERT_TRUE(body.has_value());
    ASSERT_EQ(body->rfind("data_list=", 0), 0u);
    ASSERT_EQ(body->substr(body->size() - 7), "&gzip=1");
    // 10 is the length of "data_list=", and 17 adds the seven of "&gzip=1", leaving only the
    // encoded batch.
    const std::string encoded = body->substr(10, body->size() - 17);
    EXPECT_EQ(encoded.find_first_of("+/="), std::string::npos);
    EXPECT_EQ(Gunzip(Base64Decode(UrlDecode(encoded))), batch);
}
