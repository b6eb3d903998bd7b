#pragma once
// Helpers shared by the framework's tests: private temporary folders, PNG
// fixtures drawn pixel by pixel, real 7z archives made with the 7z command.
#include "skinui/render/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace SkinUITest {

// A fresh folder under the system temp folder, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    // Writes a file (creating parent folders).
    void Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path m_path;
};

// A PNG whose pixel (x, y) is the straight (not premultiplied) 0xAARRGGBB colour fn(x, y).
void WritePng(const std::filesystem::path& path, int width, int height,
              const std::function<uint32_t(int, int)>& fn);
std::string ReadBytes(const std::filesystem::path& path);

// Runs `7z a -t7z archive <entries...>` inside `folder`; false on failure.
bool Make7z(const std::filesystem::path& folder, const std::string& archive, const std::vector<std::string>& entries);

// Straight-alpha colour of a premultiplied pixel, for readable expectations.
uint32_t Unpremultiply(uint32_t pixel);
// Per-channel distance.
int ColorDistance(uint32_t a, uint32_t b);

}  // namespace SkinUITest
