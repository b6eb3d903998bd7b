// The real registry under HKEY_CURRENT_USER (the POSIX build keeps a file
// store instead). A 32-bit process sees the same HKCU\Software as 64-bit
// ones, so nothing is redirected. Values are read and written as the raw
// bytes the registry holds: a string written by another program may carry
// its terminating null, which the callers strip.
#include "platform/KeyStore.h"

#include "platform/win32/Win32.h"

namespace platform {
namespace {

// Owns an open key.
class Key {
public:
    Key(const std::wstring& path, REGSAM access) {
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, &m_key) != ERROR_SUCCESS) m_key = nullptr;
    }
    ~Key() {
        if (m_key) ::RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

}  // namespace

bool CreateUserKey(const std::wstring& keyPath) {
    if (keyPath.empty()) return false;
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                          nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

bool UserKeyExists(const std::wstring& keyPath) {
    if (keyPath.empty()) return false;
    return Key(keyPath, KEY_READ).get() != nullptr;
}

bool WriteUserValue(const std::wstring& keyPath, const std::wstring& valueName, const RegistryValue& value) {
    if (keyPath.empty() || value.data.size() > 0x7FFFFFFF) return false;
    Key key(keyPath, KEY_SET_VALUE);
    if (!key.get()) return false;
    // For string types the system looks at the character after the data and
    // stores it too when it is a null (a terminator the caller "forgot").
    // The data get a character after them that is not null: exactly the
    // given bytes are stored, and the system never reads past our buffer.
    std::vector<uint8_t> bytes(value.data);
    bytes.push_back(0xFF);
    bytes.push_back(0xFF);
    return ::RegSetValueExW(key.get(), valueName.c_str(), 0, value.type, bytes.data(),
                            static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
}

std::optional<RegistryValue> ReadUserValue(const std::wstring& keyPath, const std::wstring& valueName) {
    if (keyPath.empty()) return std::nullopt;
    Key key(keyPath, KEY_QUERY_VALUE);
    if (!key.get()) return std::nullopt;
    RegistryValue v;
    DWORD type = 0, size = 0;
    if (::RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // Another writer may change the value between the two questions.
    for (int attempt = 0; attempt < 8; ++attempt) {
        v.data.assign(size, 0);
        DWORD got = size;
        const LONG r = ::RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, v.data.data(), &got);
        if (r == ERROR_SUCCESS) {
            v.data.resize(got);
            v.type = type;
            return v;
        }
        if (r != ERROR_MORE_DATA) return std::nullopt;
        size = got;
    }
    return std::nullopt;
}

}  // namespace platform
