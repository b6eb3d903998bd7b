// MD5 from the system's cryptography service (CNG). Should the provider be
// unavailable, Finish returns sixteen zero bytes, which match no published
// digest, so a download check fails rather than passes.
#include "platform/Md5Digest.h"

#include "platform/win32/Win32.h"

#include <bcrypt.h>
#include "platform/SystemNameMacros.h"

#include <vector>

namespace platform {

struct Md5Digest::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    std::vector<UCHAR> hashObject;  // the provider's working memory for `hash`

    State() {
        if (!BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0))) {
            algorithm = nullptr;
            return;
        }
        DWORD objectLength = 0, got = 0;
        if (!BCRYPT_SUCCESS(::BCryptGetProperty(algorithm, BCRYPT_OBJECT_LENGTH,
                                                reinterpret_cast<PUCHAR>(&objectLength), sizeof objectLength, &got, 0)))
            return;
        hashObject.resize(objectLength);
        Restart();
    }
    ~State() {
        if (hash) ::BCryptDestroyHash(hash);
        if (algorithm) ::BCryptCloseAlgorithmProvider(algorithm, 0);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void Restart() {
        if (hash) ::BCryptDestroyHash(hash);
        hash = nullptr;
        if (!algorithm || hashObject.empty()) return;
        if (!BCRYPT_SUCCESS(::BCryptCreateHash(algorithm, &hash, hashObject.data(),
                                               static_cast<ULONG>(hashObject.size()), nullptr, 0, 0)))
            hash = nullptr;
    }
};

Md5Digest::Md5Digest() : m_state(std::make_unique<State>()) {}
Md5Digest::~Md5Digest() = default;
Md5Digest::Md5Digest(Md5Digest&&) noexcept = default;
Md5Digest& Md5Digest::operator=(Md5Digest&&) noexcept = default;

void Md5Digest::Update(const void* data, size_t size) {
    auto* bytes = static_cast<PUCHAR>(const_cast<void*>(data));
    while (size > 0 && m_state->hash) {
        // The service takes at most 4 GiB - 1 per call.
        const ULONG chunk = size > 0x40000000u ? 0x40000000u : static_cast<ULONG>(size);
        if (!BCRYPT_SUCCESS(::BCryptHashData(m_state->hash, bytes, chunk, 0))) {
            ::BCryptDestroyHash(m_state->hash);
            m_state->hash = nullptr;  // a broken digest must not look complete
            return;
        }
        bytes += chunk;
        size -= chunk;
    }
}

std::array<uint8_t, 16> Md5Digest::Finish() {
    std::array<uint8_t, 16> out{};
    if (m_state->hash && !BCRYPT_SUCCESS(::BCryptFinishHash(m_state->hash, out.data(), 16, 0))) out.fill(0);
    m_state->Restart();
    return out;
}

}  // namespace platform
