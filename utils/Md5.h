#pragma once
// MD5 digests (RFC 1321). Md5 hashes a stream of bytes incrementally, so a
// downloader can hash while the bytes arrive; FileMD5 hashes a whole file.
#include <cstddef>
#include <memory>
#include <string>

namespace Utils {

class Md5 {
public:
    Md5();
    ~Md5();
    Md5(Md5&&) noexcept;
    Md5& operator=(Md5&&) noexcept;

    void Update(const void* data, size_t size);
    // 32 lower-case hexadecimal characters; the object is reset afterwards.
    std::string FinalHex();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Digest of the file's bytes, or empty when the path is empty or names no
// file that can be read.
std::string FileMD5(const std::wstring& path);

}  // namespace Utils
