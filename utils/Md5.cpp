/*
 * Computes MD5 digests in steps through a hidden platform digest state, as lowercase hexadecimal
 * text, and hashes whole files by reading them in blocks.
 */
#include "utils/Md5.h"

#include "platform/File.h"
#include "platform/Md5Digest.h"

#include <vector>

namespace Utils {

struct Md5::State {
    platform::Md5Digest digest;
};

// The state sits on the heap behind a unique_ptr, so moves only transfer the pointer; a moved-from
// Md5 holds no state and must not be used.
Md5::Md5() : m_state(std::make_unique<State>()) {}
Md5::~Md5() = default;
Md5::Md5(Md5&&) noexcept = default;
Md5& Md5::operator=(Md5&&) noexcept = default;

void Md5::Update(const void* data, size_t size) { m_state->digest.Update(data, size); }

// Each byte gives two characters, high nibble first, so a byte 0xA5 gives "a5" and the 16-byte
// digest gives 32 characters.
std::string Md5::FinalHex() {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (const uint8_t byte : m_state->digest.Finish()) {
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 15]);
    }
    return out;
}

std::string FileMD5(const std::wstring& path) {
    platform::File file;
    // A file that cannot be opened gives an empty string, which never equals a real digest.
    if (!file.Open(path, platform::File::Mode::Read)) return {};
    // Large reads keep the system-call count low; the digest is the same as
    // with any block size.
    std::vector<unsigned char> buf(256 * 1024);
    Md5 md5;
    for (;;) {
        const int64_t r = file.Read(buf.data(), buf.size());
        if (r == 0) break;
        // A read error drops the partial digest and also returns empty.
        if (r < 0) return {};
        md5.Update(buf.data(), static_cast<size_t>(r));
    }
    return md5.FinalHex();
}

}  // namespace Utils
