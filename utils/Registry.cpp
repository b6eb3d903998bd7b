#include "utils/Registry.h"

#include "platform/KeyStore.h"
#include "platform/Text.h"

namespace Utils {

bool WriteRegString(const std::wstring& valueName, const std::wstring& text) {
    if (!platform::CreateUserKey(kProductRegistryKey)) return false;
    const std::u16string units = platform::WideToUtf16(text);
    platform::RegistryValue v;
    v.type = platform::kRegSz;
    for (char16_t u : units) {
        v.data.push_back(static_cast<uint8_t>(u & 0xFF));
        v.data.push_back(static_cast<uint8_t>(u >> 8));
    }
    // The terminator is stored too: the system requires it of string values,
    // and a reader that trusts the stored length (the product reading its
    // folder, the registry's own export) would otherwise lose or overrun the
    // text's end. Our reader takes either form.
    v.data.push_back(0);
    v.data.push_back(0);
    return platform::WriteUserValue(kProductRegistryKey, valueName, v);
}

bool ReadRegString(const std::wstring& valueName, uint32_t& type, std::wstring& text) {
    if (!platform::UserKeyExists(kProductRegistryKey)) return false;
    const auto v = platform::ReadUserValue(kProductRegistryKey, valueName);
    if (!v) return false;
    std::u16string units;
    for (size_t i = 0; i + 1 < v->data.size(); i += 2) {
        const char16_t u = static_cast<char16_t>(v->data[i] | (v->data[i + 1] << 8));
        if (u == 0) break;  // a stored terminator (or junk after it) is not text
        units.push_back(u);
    }
    type = v->type;
    text = platform::Utf16ToWide(units);
    return true;
}

}  // namespace Utils
