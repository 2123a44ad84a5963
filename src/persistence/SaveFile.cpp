// Reading and atomically replacing the scrambled save file.
#include "persistence/SaveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "puzzle/StageFile.h"

namespace {
std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}
}  // namespace

std::string scrambleFileBytes(const std::string& bytes) {
  std::string result = bytes;
  for (char& c : result) c = static_cast<char>(static_cast<unsigned char>(c) ^ kFileXorKey);
  return result;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  // mkstemp creates the file readable by the owner only, as a save file should be.
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk only when the directory is flushed.
  const int directory = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
  return true;
}

bool writeSaveFile(const SaveData& record, const std::string& path) {
  return writeFileAtomically(path, scrambleFileBytes(record.toJsonStr()));
}

bool readSaveFile(SaveData& record, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return false;
  std::string text = scrambleFileBytes(bytes);
  // The text ends at the first zero byte, as a C string read from the file would.
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  return record.setfromJsonString(text);
}
