#pragma once
// Files for the framework's tests on every target: private temporary folders
// and real 7z archives made by the 7z command. Names are UTF-8 throughout.
#include <filesystem>
#include <string>
#include <vector>

namespace SkinUITest {

// A fresh folder under the test folder for temporary files, removed on
// destruction. Under Wine that folder is the Linux side's, seen through drive
// Z:, so the 7z command there reaches the same files.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const;
    // Writes a file (creating parent folders).
    void Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path m_path;
};

// A path from UTF-8 text, whatever the target's narrow encoding.
std::filesystem::path Utf8Path(const std::string& text);
std::string ReadBytes(const std::filesystem::path& path);

// Runs `7z a -t7z archive <entries...>` inside `folder` (under Wine on the
// Linux side, through the test-server broker); false, with 7z's complaint on
// standard error, on failure.
bool Make7z(const std::filesystem::path& folder, const std::string& archive, const std::vector<std::string>& entries);

}  // namespace SkinUITest
