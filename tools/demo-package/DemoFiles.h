#pragma once
// Paths and files of the demo programs. Paths are UTF-8 text; they become
// std::filesystem paths only through Utf8Path, because the Windows library
// reads a plain narrow string in the ANSI code page, which loses a folder
// such as "安装 测试" on most systems.
#include <filesystem>
#include <string>
#include <string_view>

namespace demo {

std::filesystem::path Utf8Path(std::string_view utf8);
std::filesystem::path WidePath(std::wstring_view path);

// `folder` and `name` joined with the system's separator.
std::string JoinPath(const std::string& folder, const std::string& name);

// The folder that holds the running program.
std::string ModuleFolder();

// Whole files, in binary. WriteBytes creates missing parent folders.
bool WriteBytes(const std::string& path, const std::string& bytes);
bool ReadBytes(const std::filesystem::path& path, std::string& bytes);

}  // namespace demo
