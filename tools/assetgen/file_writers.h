// Writers for the files of the asset tree: PNG (cairo), WebP (libwebp, lossless), the engine's
// ".pvr.ccz" texture container (zlib), XML property lists, and plain bytes. Each creates the parent
// directories it needs and returns false on failure.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"

namespace assetgen {

bool writeBytes(const std::string& path, const std::string& bytes);
bool writePng(const Canvas& canvas, const std::string& path);
bool writeWebp(const Canvas& canvas, const std::string& path);
// Picks PNG or WebP by the file name's extension.
bool writeImage(const Canvas& canvas, const std::string& path);

// "VCCZ", then little-endian uint32 version 1, width, height, width*height*4, then a zlib stream
// of the RGBA8 pixels, rows top to bottom, straight alpha.
std::string encodePvrCcz(int width, int height, const std::vector<uint8_t>& rgba);

// An XML property list. Values are kept as ready-made XML fragments so that nested dictionaries,
// strings, integers and booleans can be mixed.
class PlistDict {
 public:
  PlistDict& setString(const std::string& key, const std::string& value);
  PlistDict& setInteger(const std::string& key, long long value);
  PlistDict& setBool(const std::string& key, bool value);
  PlistDict& setDict(const std::string& key, const PlistDict& value);
  PlistDict& setArrayOfDicts(const std::string& key, const std::vector<PlistDict>& values);
  // Keys keep their insertion order.
  std::string fragment(int indent) const;
  std::string document() const;

 private:
  // One entry: a ready XML value, or an index into m_nested or m_arrays for a nested value that
  // is laid out with its own indentation.
  struct Entry {
    std::string key;
    std::string xml;
    int nested = -1;
    int array = -1;
  };
  std::vector<Entry> m_entries;
  std::vector<PlistDict> m_nested;
  std::vector<std::vector<PlistDict>> m_arrays;
};

std::string xmlEscape(const std::string& text);

}  // namespace assetgen
