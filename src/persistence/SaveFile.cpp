// Reading and atomically replacing the scrambled save file.
#include "persistence/SaveFile.h"

#include <fstream>
#include <iterator>

#include "engine/files/AtomicFile.h"
#include "puzzle/StageFile.h"

std::string scrambleFileBytes(const std::string& bytes) {
  std::string result = bytes;
  for (char& c : result) c = static_cast<char>(static_cast<unsigned char>(c) ^ kFileXorKey);
  return result;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
  return ve::writeFileAtomically(path, bytes.data(), bytes.size());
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
