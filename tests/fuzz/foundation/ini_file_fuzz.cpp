// The INI reader and writer on arbitrary file contents.
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id in the name keeps parallel fuzz processes off each other's file; static, so
    // one path serves the whole run.
    static const std::wstring path = platform::Utf8ToWide("/tmp/zx-ini-fuzz-" + std::to_string(::getpid()) + ".ini");
    platform::ReplaceFileAtomically(path, std::string(reinterpret_cast<const char*>(data), size));
    const std::wstring v = platform::GetPrivateProfileString(L"Install", L"DownloadUrl", L"d", 260, path);
    // A 260-character buffer leaves at most 259 for the value.
    if (v.size() > 259) std::abort();
    (void)platform::GetPrivateProfileInt(L"Install", L"DownloadType", 1, path);
    if (!platform::WritePrivateProfileString(L"Install", L"Key", L"value", path)) std::abort();
    // Section and key, written in another case, must still be found whatever the input left in the
    // file.
    if (platform::GetPrivateProfileString(L"install", L"key", L"", 260, path) != L"value") std::abort();
    return 0;
}
