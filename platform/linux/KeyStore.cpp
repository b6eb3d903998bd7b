#include "platform/KeyStore.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string StoreRoot() {
    const std::wstring config = GetSpecialFolder(SpecialFolder::RoamingAppData);
    return config.empty() ? std::string() : WideToUtf8(config) + "/registry";
}

// Key and value names may hold any character; map the ones a file name
// cannot carry, and every ".", so that distinct names stay distinct and an
// escaped name never holds a dot: a key folder can then never be taken for a
// value file (the escaped name + ".val") or the lock file (".lock"). Names
// compare case-insensitively, as registry names do.
std::string Escape(std::wstring_view name) {
    std::string out;
    for (unsigned char c : WideToUtf8(FoldCase(name))) {
        if (c == '/' || c == '%' || c == '.' || c < 0x20) {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The unnamed (default) value is ".val" itself.
std::string ValueFile(const std::string& keyFolder, const std::wstring& valueName) {
    return keyFolder + "/" + Escape(valueName) + ".val";
}

std::string KeyFolder(const std::wstring& keyPath) {
    std::string dir = StoreRoot();
    if (dir.empty()) return {};
    std::wstring part;
    for (size_t i = 0; i <= keyPath.size(); ++i) {
        if (i == keyPath.size() || keyPath[i] == L'\\') {
            if (!part.empty()) dir += "/" + Escape(part);
            part.clear();
        } else {
            part.push_back(keyPath[i]);
        }
    }
    return dir;
}

bool MakeFolders(const std::string& dir) {
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            const std::string prefix = dir.substr(0, i);
            struct stat st {};
            if (::stat(prefix.c_str(), &st) == 0) {
                if (!S_ISDIR(st.st_mode)) return false;
                continue;
            }
            if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

// Serialises writers of one key across processes.
class KeyLock {
public:
    explicit KeyLock(const std::string& dir) {
        m_fd = ::open((dir + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
    }
    ~KeyLock() {
        if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
    }
    KeyLock(const KeyLock&) = delete;
    KeyLock& operator=(const KeyLock&) = delete;

private:
    int m_fd = -1;
};

}  // namespace

bool CreateUserKey(const std::wstring& keyPath) {
    const std::string dir = KeyFolder(keyPath);
    return !dir.empty() && MakeFolders(dir);
}

bool UserKeyExists(const std::wstring& keyPath) {
    const std::string dir = KeyFolder(keyPath);
    struct stat st {};
    return !dir.empty() && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteUserValue(const std::wstring& keyPath, const std::wstring& valueName, const RegistryValue& value) {
    const std::string dir = KeyFolder(keyPath);
    if (dir.empty() || !UserKeyExists(keyPath)) return false;
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value.type >> (8 * i)) & 0xFF));
    bytes.append(reinterpret_cast<const char*>(value.data.data()), value.data.size());
    KeyLock lock(dir);
    return ReplaceFileAtomically(Utf8ToWide(ValueFile(dir, valueName)), bytes);
}

std::optional<RegistryValue> ReadUserValue(const std::wstring& keyPath, const std::wstring& valueName) {
    const std::string dir = KeyFolder(keyPath);
    if (dir.empty()) return std::nullopt;
    std::string bytes;
    if (!ReadWholeFile(Utf8ToWide(ValueFile(dir, valueName)), bytes) || bytes.size() < 4) return std::nullopt;
    RegistryValue v;
    for (int i = 0; i < 4; ++i) v.type |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    v.data.assign(bytes.begin() + 4, bytes.end());
    return v;
}

}  // namespace platform
