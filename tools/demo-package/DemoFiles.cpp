/*
 * Converts between UTF-8 text and std::filesystem paths, joins paths, and reads or writes whole
 * files in binary.
 */
#include "DemoFiles.h"

#include "platform/Folders.h"
#include "platform/Text.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace demo {

// char8_t data makes the library read the bytes as UTF-8, whatever the narrow code page is.
fs::path Utf8Path(std::string_view utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// Through UTF-8: the Linux library converts wide text with the "C" locale,
// which knows no Chinese.
fs::path WidePath(std::wstring_view path) { return Utf8Path(platform::WideToUtf8(path)); }

std::string JoinPath(const std::string& folder, const std::string& name) {
    return platform::WideToUtf8(platform::PathCombine(platform::Utf8ToWide(folder), platform::Utf8ToWide(name)));
}

std::string ModuleFolder() { return platform::WideToUtf8(platform::PathRemoveFileName(platform::GetModuleFileName())); }

bool WriteBytes(const std::string& path, const std::string& bytes) {
    const fs::path p = Utf8Path(path);
    std::error_code ec;
    // A failure here is not reported on its own; it shows up as a failed open or write below.
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, so an error while flushing also counts as a failure.
    return !out.fail();
}

bool ReadBytes(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reading to the end sets eof and fail, which are expected; only bad means a read error.
    return !in.bad();
}

}  // namespace demo
