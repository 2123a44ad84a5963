// File writers of the asset tree.
#include "file_writers.h"

#include <webp/encode.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace assetgen {
namespace {

// Encodes canvases and property lists into byte strings in memory, then hands them to a single
// place that touches the disk. Image writers go through writeBytes, which calls on this helper
// first, so an encoding failure returns before a file is opened. PlistDict collects entries
// through chained setters and turns them into text only when fragment or document is called.
bool ensureParent(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  // The error code is tested, not the return value, which is also false when the directories
  // already exist.
  return !error;
}

void putU32(std::string& out, uint32_t v) {
  // Lowest byte first, whatever the machine's byte order: 258 is stored as 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Cairo may deliver the PNG in several pieces; closure is the string from writePng that gathers
// them.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string indentText(int indent) { return std::string(static_cast<size_t>(indent) * 2, ' '); }

}  // namespace

bool writeBytes(const std::string& path, const std::string& bytes) {
  if (!ensureParent(path)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state, so it is reported here as well.
  return static_cast<bool>(out);
}

bool writePng(const Canvas& canvas, const std::string& path) {
  std::string bytes;
  cairo_surface_flush(canvas.surface());
  if (cairo_surface_write_to_png_stream(canvas.surface(), appendToString, &bytes) != CAIRO_STATUS_SUCCESS)
    return false;
  return writeBytes(path, bytes);
}

bool writeWebp(const Canvas& canvas, const std::string& path) {
  const std::vector<uint8_t> pixels = canvas.rgba();
  uint8_t* output = nullptr;
  const size_t size = WebPEncodeLosslessRGBA(pixels.data(), canvas.width(), canvas.height(),
                                             canvas.width() * 4, &output);
  // Zero is the encoder's failure result.
  if (size == 0) return false;
  std::string bytes(reinterpret_cast<const char*>(output), size);
  // The buffer belongs to libwebp's allocator, so it is copied first and then released with its
  // own function.
  WebPFree(output);
  return writeBytes(path, bytes);
}

bool writeImage(const Canvas& canvas, const std::string& path) {
  // The length test keeps the subtraction from wrapping on short names. The match is
  // case-sensitive, and every other name is written as PNG.
  if (path.size() > 5 && path.compare(path.size() - 5, 5, ".webp") == 0) return writeWebp(canvas, path);
  return writePng(canvas, path);
}

std::string encodePvrCcz(int width, int height, const std::vector<uint8_t>& rgba) {
  std::string out = "VCCZ";
  putU32(out, 1);
  putU32(out, static_cast<uint32_t>(width));
  putU32(out, static_cast<uint32_t>(height));
  putU32(out, static_cast<uint32_t>(rgba.size()));
  // bound goes in as the buffer's capacity and comes back as the compressed length, hence the
  // resize below. A zlib failure returns an empty string, without the 20-byte header.
  uLongf bound = compressBound(static_cast<uLong>(rgba.size()));
  std::string packed(bound, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &bound, rgba.data(),
                static_cast<uLong>(rgba.size()), 9) != Z_OK)
    return {};
  packed.resize(bound);
  return out + packed;
}

std::string xmlEscape(const std::string& text) {
  std::string out;
  // Each input character is looked at once, so the ampersands added here are not escaped again:
  // "a<b" becomes "a&lt;b".
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Escapes the value now; the key is escaped later, in fragment. Keys are not compared, so setting
// one twice yields two entries.
PlistDict& PlistDict::setString(const std::string& key, const std::string& value) {
  m_entries.push_back({key, "<string>" + xmlEscape(value) + "</string>"});
  return *this;
}

PlistDict& PlistDict::setInteger(const std::string& key, long long value) {
  m_entries.push_back({key, "<integer>" + std::to_string(value) + "</integer>"});
  return *this;
}

PlistDict& PlistDict::setBool(const std::string& key, bool value) {
  m_entries.push_back({key, value ? "<true/>" : "<false/>"});
  return *this;
}

PlistDict& PlistDict::setDict(const std::string& key, const PlistDict& value) {
  // The index is the size before the push, which is where the copy lands. Later changes to the
  // caller's dictionary do not show.
  m_entries.push_back({key, "", static_cast<int>(m_nested.size())});
  m_nested.push_back(value);
  return *this;
}

PlistDict& PlistDict::setArrayOfDicts(const std::string& key, const std::vector<PlistDict>& values) {
  m_entries.push_back({key, "", -1, static_cast<int>(m_arrays.size())});
  m_arrays.push_back(values);
  return *this;
}

// Recursion passes the depth down, two spaces a level: a nested dictionary sits one level in, and
// array items two, inside their array tag. An index of -1 means the entry is not of that kind.
std::string PlistDict::fragment(int indent) const {
  std::ostringstream out;
  out << indentText(indent) << "<dict>\n";
  for (const Entry& entry : m_entries) {
    out << indentText(indent + 1) << "<key>" << xmlEscape(entry.key) << "</key>\n";
    if (entry.nested >= 0) {
      out << m_nested[static_cast<size_t>(entry.nested)].fragment(indent + 1);
    } else if (entry.array >= 0) {
      out << indentText(indent + 1) << "<array>\n";
      for (const PlistDict& item : m_arrays[static_cast<size_t>(entry.array)]) out << item.fragment(indent + 2);
      out << indentText(indent + 1) << "</array>\n";
    } else {
      out << indentText(indent + 1) << entry.xml << "\n";
    }
  }
  out << indentText(indent) << "</dict>\n";
  return out.str();
}

std::string PlistDict::document() const {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n" +
         fragment(0) + "</plist>\n";
}

}  // namespace assetgen
