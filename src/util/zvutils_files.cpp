// Whole-file reading and writing in the writable directory.
#include "util/zvutils.h"

#include <sys/stat.h>

#include <cstdio>

namespace zvutils {
namespace {
std::string& writableDirectory() {
  static std::string directory;
  return directory;
}
}  // namespace

void setWritablePath(const std::string& directory) {
  writableDirectory() = directory;
  if (!directory.empty() && directory.back() != '/') writableDirectory() += '/';
}

const std::string& writablePath() { return writableDirectory(); }

bool saveFile(const std::string& fileName, const void* bytes, size_t length) {
  FILE* file = std::fopen((writableDirectory() + fileName).c_str(), "wb");
  if (file == nullptr) return false;
  if (length > 0) std::fwrite(bytes, 1, length, file);
  std::fclose(file);
  return true;
}

std::unique_ptr<uint8_t[]> loadFile(const std::string& fileName, const char* mode, size_t& length) {
  FILE* file = std::fopen((writableDirectory() + fileName).c_str(), mode);
  if (file == nullptr) return nullptr;
  // Only a regular file has a size to read: a directory (whose end offset is huge) or a
  // device counts as a file that cannot be opened.
  struct stat info;
  if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size <= 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    if (size == 0) length = 0;
    return nullptr;
  }
  std::unique_ptr<uint8_t[]> block(new uint8_t[static_cast<size_t>(size)]);
  length = std::fread(block.get(), 1, static_cast<size_t>(size), file);
  std::fclose(file);
  return block;
}

}  // namespace zvutils
