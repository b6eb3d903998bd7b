#pragma once
// MD5 from the system's cryptography service, hashed incrementally.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class Md5Digest {
public:
    Md5Digest();
    ~Md5Digest();
    Md5Digest(Md5Digest&&) noexcept;
    Md5Digest& operator=(Md5Digest&&) noexcept;

    void Update(const void* data, size_t size);
    // The 16 digest bytes; the object starts a new digest afterwards.
    std::array<uint8_t, 16> Finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace platform
