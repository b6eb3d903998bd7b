#pragma once
// Private folders for a test's files, for every suite and target. Paths are
// UTF-8 text in the target's own form; they become std::filesystem paths
// only through Utf8Path(), because the Windows library reads a plain narrow
// string in the ANSI code page and loses a folder such as "安装 测试".
#include <filesystem>
#include <string>

namespace testenv {

std::filesystem::path Utf8Path(const std::string& utf8);
std::string Utf8(const std::filesystem::path& path);

// Makes a new folder whose path is `prefix` followed by 12 random hex
// digits; `prefix` holds the parent folder, its separator and the start of
// the name ("/tmp/zx-engine-"). Created exclusively: a folder that already
// exists is never taken over. With `ownerOnly`, nobody else may enter it.
// Throws std::runtime_error when none can be made.
std::string MakeTempFolder(const std::string& prefix, bool ownerOnly);

// A folder made by MakeTempFolder, removed with its contents on destruction.
class TempDir {
public:
    explicit TempDir(const std::string& prefix, bool ownerOnly = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace testenv
