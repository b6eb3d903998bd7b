#pragma once
// A small stand-in for the registry under the current user: one folder per
// key below $XDG_CONFIG_HOME/registry (default ~/.config/registry), one file
// per value holding a 4-byte little-endian type followed by the data bytes.
// Writes replace a value atomically; concurrent writers are serialised with
// an advisory lock on the key folder (its file ".lock").
//
// Layout: names are case-folded and escaped into file names: "/", "%", "."
// and control characters become "%XX" (the UTF-8 byte in upper-case hex), so
// names that differ other than in case map to distinct file names, and back.
// A name may hold any character but "\", the key separator. A subkey is
// the folder named by its escaped name; a value is the file named by its
// escaped name followed by ".val" (the unnamed value is ".val"). An escaped
// name never holds a dot, so a subkey can never share a name with a value or
// the lock: the value "x" is "x.val", the subkey "x.val" is "x%2Eval".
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
bool WriteUserValue(const std::wstring& keyPath, const std::wstring& valueName, const RegistryValue& value);
std::optional<RegistryValue> ReadUserValue(const std::wstring& keyPath, const std::wstring& valueName);

}  // namespace platform
