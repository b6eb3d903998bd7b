/*
 * Thin wrappers over the platform's code-page conversions, plus the Exception constructor, which
 * stores its wide message converted to the ANSI code page.
 */
#include "utils/Convert.h"

#include "utils/Exception.h"

#include "platform/Text.h"

namespace Utils {

std::wstring ToWide(std::string_view text, unsigned codePage) { return platform::MultiByteToWide(text, codePage); }

std::string ToNarrow(std::wstring_view text, unsigned codePage) { return platform::WideToMultiByte(text, codePage); }

// runtime_error holds narrow text, so the wide message is converted before the base is built.
Exception::Exception(const std::wstring& message) : std::runtime_error(ToNarrow(message, CP_ANSI)) {}

}  // namespace Utils
