#pragma once
// Helpers shared by the framework's tests: the files of TestFiles.h, PNG
// fixtures drawn pixel by pixel, and pixel comparisons.
#include "TestFiles.h"
#include "skinui/render/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace SkinUITest {

// A PNG whose pixel (x, y) is the straight (not premultiplied) 0xAARRGGBB colour fn(x, y).
void WritePng(const std::filesystem::path& path, int width, int height, const std::function<uint32_t(int, int)>& fn);
// Straight-alpha colour of a premultiplied pixel, for readable expectations.
uint32_t Unpremultiply(uint32_t pixel);
// Per-channel distance.
int ColorDistance(uint32_t a, uint32_t b);

}  // namespace SkinUITest
