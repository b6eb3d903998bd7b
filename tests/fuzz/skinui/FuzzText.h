#pragma once
// Fuzz input as wide text: every two bytes one character, so that any
// character (including NUL and surrogates) can appear.
#include <cstddef>
#include <cstdint>
#include <string>

inline std::wstring FuzzWideText(const uint8_t* data, size_t size) {
    std::wstring text;
    text.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    return text;
}
