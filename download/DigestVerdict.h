#pragma once
// "Check the MD5, retry once": the verdict on a finished package and the one
// further run a downloader may ask its owner for.
//
// The final address's last folder names the package's digest. A package whose
// digest differs is rejected; the first rejection asks the owner to start the
// downloader once more (1005), every later one is final (1004). The second
// chance is never given back, and the multi-part downloader spends the same
// one on a failed range. An address that names no digest is reported (1006)
// and the package accepted; a file digest that cannot be computed counts as a
// match.
//
// Owner: one downloader. Check() and Reject() run on the worker that ends a
// run; runs follow each other, so the second chance needs no lock.
// lastDigest() may be read from any thread.
#include "download/StageCallback.h"
#include "platform/Mutex.h"

#include <functional>
#include <string>

namespace download {

class DigestVerdict {
public:
    // `source` is the text of the ending events (1003, 1004, 1005); the other
    // two are the texts of 1006 for a mismatch and for an address without a
    // digest.
    DigestVerdict(std::wstring source, std::wstring mismatchText, std::wstring noDigestText);

    // `expected` is the address's last folder; `fileDigest` is called only
    // when that is a digest (32 characters). False, after 1006, when the
    // package is rejected; the caller then cleans up and calls Reject().
    [[nodiscard]] bool Check(const StageCallback& callback, const std::string& expected,
                             const std::function<std::string()>& fileDigest);

    // Ends a rejected run: 1005 with `value` the first time, 1004 afterwards.
    void Reject(const StageCallback& callback, double value);
    // True once the second chance has been spent.
    [[nodiscard]] bool retryUsed() const { return m_retryUsed; }
    // Ends an accepted run with 1003.
    void Accept(const StageCallback& callback) const;

    // The file digest of the last check (empty when none was computed).
    [[nodiscard]] std::string lastDigest() const;

private:
    std::wstring m_source;
    std::wstring m_mismatchText;
    std::wstring m_noDigestText;
    bool m_retryUsed = false;
    mutable platform::Mutex m_digestMutex;
    std::string m_lastDigest ZX_GUARDED_BY(m_digestMutex);
};

}  // namespace download
