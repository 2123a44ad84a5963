// Recognising the names of downloaded pictures.
#include "more/PictureFiles.h"

#include <strings.h>

namespace {
// Accepts a name only if it has no leading dot, separator or NUL byte and ends in a listed
// extension.
constexpr const char* kPictureExtensions[] = {".png", ".webp"};

bool endsWithIgnoringCase(const std::string& text, const char* ending) {
  const std::string::size_type length = std::char_traits<char>::length(ending);
  return text.size() > length && strcasecmp(text.c_str() + text.size() - length, ending) == 0;
}
}  // namespace

bool isDownloadedPictureName(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  // The explicit length 3 keeps the NUL in the search set; a plain C string would stop before it.
  if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) return false;
  for (const char* extension : kPictureExtensions) {
    if (endsWithIgnoringCase(name, extension)) return true;
  }
  return false;
}
