// Shared helpers of the asset tests: the built tree searched the way the game searches it (the
// shared folder, then one language folder), and full decoding of PNG and WebP pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assettest {

// The language folders of pictures with words.
inline const std::vector<std::string> kLanguageFolders = {"en", "kor", "ja"};

// Points FileUtils at the built tree with the start-up search order for one language folder and
// restores the previous root and search paths when destroyed.
class SearchOrder {
public:
    explicit SearchOrder(const std::string& languageFolder);
    ~SearchOrder();
    SearchOrder(const SearchOrder&) = delete;
    SearchOrder& operator=(const SearchOrder&) = delete;

private:
    std::string m_savedRoot;
    std::vector<std::string> m_savedPaths;
};

// The full path of a name in the built tree, below the root (no search paths).
std::string builtPath(const std::string& relative);

// Decodes every pixel of a PNG or WebP file (by extension). False when it does not decode.
bool decodeImage(const std::string& fullPath, int& width, int& height);

// The pixels of a PNG file, rows top to bottom, each 0xAARRGGBB with the colour premultiplied
// by alpha. False when it does not decode.
bool decodePngPixels(const std::string& fullPath, int& width, int& height, std::vector<uint32_t>& pixels);

}  // namespace assettest
