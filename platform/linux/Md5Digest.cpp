/*
 * Computes MD5 digests through OpenSSL's EVP interface. State owns the digest context and sits
 * behind a unique pointer, so Md5Digest moves by transferring it. Finish returns the digest and
 * then reinitialises the context, so the same object can hash a new message.
 */
#include "platform/Md5Digest.h"

#include <openssl/evp.h>

namespace platform {

struct Md5Digest::State {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    State() { EVP_DigestInit_ex(ctx, EVP_md5(), nullptr); }
    ~State() { EVP_MD_CTX_free(ctx); }
};

Md5Digest::Md5Digest() : m_state(std::make_unique<State>()) {}
Md5Digest::~Md5Digest() = default;
Md5Digest::Md5Digest(Md5Digest&&) noexcept = default;
Md5Digest& Md5Digest::operator=(Md5Digest&&) noexcept = default;

void Md5Digest::Update(const void* data, size_t size) {
    if (size) EVP_DigestUpdate(m_state->ctx, data, size);
}

std::array<uint8_t, 16> Md5Digest::Finish() {
    std::array<uint8_t, 16> out{};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(m_state->ctx, digest, &len);
    EVP_DigestInit_ex(m_state->ctx, EVP_md5(), nullptr);
    for (unsigned i = 0; i < len && i < out.size(); ++i) out[i] = digest[i];
    return out;
}

}  // namespace platform
