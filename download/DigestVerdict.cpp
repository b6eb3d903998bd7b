/*
 * Holds one downloader's verdict state. Check hashes the file and compares it with the address's
 * digest, then the caller ends the run with Accept or Reject. Reject spends the single retry.
 */
#include "download/DigestVerdict.h"

namespace download {

DigestVerdict::DigestVerdict(std::wstring source, std::wstring mismatchText, std::wstring noDigestText)
    : m_source(std::move(source)), m_mismatchText(std::move(mismatchText)), m_noDigestText(std::move(noDigestText)) {}

bool DigestVerdict::Check(const StageCallback& callback, const std::string& expected,
                          const std::function<std::string()>& fileDigest) {
    // Anything other than 32 characters is treated as no digest; the file is not hashed and counts
    // as accepted.
    if (expected.size() != 32) {
        callback(DL_CODE_ERROR, 0.0, m_noDigestText);
        return true;
    }
    const std::string digest = fileDigest();
    {
        platform::MutexLock lock(m_digestMutex);
        m_lastDigest = digest;
    }
    // Compared byte for byte: a digest written in upper case never matches.
    if (digest.size() == 32 && digest != expected) {
        callback(DL_CODE_ERROR, 0.0, m_mismatchText);
        return false;
    }
    return true;
}

void DigestVerdict::Reject(const StageCallback& callback, double value) {
    // Once the retry is spent, every rejection is final.
    if (m_retryUsed) {
        callback(DL_CODE_FAIL, value, m_source);
        return;
    }
    m_retryUsed = true;
    callback(DL_CODE_RETRY, value, m_source);
}

void DigestVerdict::Accept(const StageCallback& callback) const { callback(DL_CODE_SUCCESS, 0.0, m_source); }

std::string DigestVerdict::lastDigest() const {
    platform::MutexLock lock(m_digestMutex);
    return m_lastDigest;
}

}  // namespace download
