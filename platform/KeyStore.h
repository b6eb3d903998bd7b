#pragma once
// A small stand-in for the registry under the current user: one folder per
// key below $XDG_CONFIG_HOME/registry (default ~/.config/registry), one file
// per value holding a 4-byte little-endian type followed by the data bytes.
// Writes replace a value atomically; concurrent writers are serialised with
// an advisory lock on the key folder.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegDword = 4;

struct RegistryValue {
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

// keyPath uses "\" separators, e.g. "Software\TarvoSoft\ZXZaduvEzerir".
bool CreateUserKey(const std::wstring& keyPath);
bool UserKeyExists(const std::wstring& keyPath);
bool WriteUserValue(const std::wstring& keyPath, const std::wstring& valueName,
                    const RegistryValue& value);
std::optional<RegistryValue> ReadUserValue(const std::wstring& keyPath,
                                           const std::wstring& valueName);

}  // namespace platform
