#pragma once
#include <string>

namespace Utils {

// The installer's private work folder inside the user's temporary folder,
// ending in a separator; created (one level) when missing. Empty on failure
// or when the path would exceed 259 characters.
std::wstring GetTempDir();

// Creates every missing folder of `path`. False for a path over 260
// characters or when a level cannot be created.
bool CreateDirectories(const std::wstring& path);

}  // namespace Utils
