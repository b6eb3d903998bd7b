/*
 * Makes uniquely named temporary folders by trying random names until one can be created. It
 * converts between UTF-8 text and filesystem paths, and removes a TempDir's folder tree on
 * destruction.
 */
#include "TempDir.h"

#include <cstdio>
#include <random>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace testenv {

fs::path Utf8Path(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string MakeTempFolder(const std::string& prefix, bool ownerOnly) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[16];
        // The mask keeps 48 bits, which %012llx prints as exactly 12 zero-padded hex digits.
        std::snprintf(name, sizeof name, "%012llx", static_cast<unsigned long long>(random() & 0xffffffffffffULL));
        const std::string candidate = prefix + name;
        std::error_code ec;
        // create_directory returns false for an existing folder, so a name clash just tries
        // another name, up to 100 times.
        if (!fs::create_directory(Utf8Path(candidate), ec) || ec) continue;
        if (ownerOnly) fs::permissions(Utf8Path(candidate), fs::perms::owner_all, fs::perm_options::replace);
        return candidate;
    }
    throw std::runtime_error("no temporary folder could be made at " + prefix);
}

TempDir::TempDir(const std::string& prefix, bool ownerOnly) : m_path(MakeTempFolder(prefix, ownerOnly)) {}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(Utf8Path(m_path), ec);
}

}  // namespace testenv
