// Text and number helpers shared by the stage reader, the string table and the scenes.
#include "util/zvutils.h"

#include <cctype>
#include <cstring>
#include <limits>

namespace zvutils {

// Digits are peeled off from the right and written back in reverse, with a comma after each index
// that is a positive multiple of 3: -1234567 becomes -1,234,567. The 27 bytes are 19 digits, 6
// commas, the sign and the terminator.
char* clarify_number(int64_t n, char* buffer) {
  // Work on the magnitude as unsigned so that the most negative value has a magnitude too.
  uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  char digits[32];
  int count = 0;
  // Runs at least once so that 0 gives one digit.
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  char* out = buffer;
  if (n < 0) *out++ = '-';
  for (int i = count - 1; i >= 0; --i) {
    *out++ = digits[i];
    if (i > 0 && i % 3 == 0) *out++ = ',';
  }
  *out = '\0';
  return buffer;
}

std::string clarify_number(int64_t n) {
  char buffer[27];
  return clarify_number(n, buffer);
}

bool iequals(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower needs an unsigned char value; a plain negative char would be undefined behaviour.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

size_t xstrlor(char* buffer) {
  size_t length = 0;
  for (; buffer[length] != '\0'; ++length) {
    if (buffer[length] >= 'A' && buffer[length] <= 'Z') buffer[length] = static_cast<char>(buffer[length] + 32);
  }
  return length;
}

void ReplaceString(std::string& text, const std::string& search, const std::string& replacement) {
  // An empty search matches everywhere, and the loop would never end.
  if (search.empty()) return;
  size_t position = 0;
  while ((position = text.find(search, position)) != std::string::npos) {
    text.replace(position, search.size(), replacement);
    position += replacement.size();
  }
}

// Fields are appended to what `out` already holds. "a,,b," gives a, an empty field and b.
void parse(std::vector<std::string>& out, const std::string& text, char delimiter) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find(delimiter, start);
    if (end == std::string::npos) {
      out.push_back(text.substr(start));
      return;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// The delimiter after each token is overwritten with a terminator, so `buffer` must be writable.
// The tokens are copies and do not depend on it afterwards.
std::vector<std::string> split(char* buffer, const char* delimiters) {
  std::vector<std::string> tokens;
  char* cursor = buffer;
  while (*cursor != '\0') {
    cursor += std::strspn(cursor, delimiters);
    if (*cursor == '\0') break;
    const size_t length = std::strcspn(cursor, delimiters);
    tokens.emplace_back(cursor, length);
    cursor += length;
    if (*cursor != '\0') *cursor++ = '\0';
  }
  return tokens;
}

namespace {
template <typename Int>
Int readInteger(const char* text) {
  if (text == nullptr) return 0;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = false;
  // A sign with no digit after it leaves 0.
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  // Accumulate toward the sign so that the most negative value is reachable, saturating at the ends.
  Int value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    const int digit = *text - '0';
    if (negative) {
      // For int32_t with value at -214748364, digit 8 passes and reaches the minimum, while digit
      // 9 moves the bound to -214748363 and saturates.
      if (value < (std::numeric_limits<Int>::min() + digit) / 10) return std::numeric_limits<Int>::min();
      value = static_cast<Int>(value * 10 - digit);
    } else {
      // Tested before multiplying because signed overflow is undefined. From 214748364, digit 7
      // still fits int32_t and 8 saturates.
      if (value > (std::numeric_limits<Int>::max() - digit) / 10) return std::numeric_limits<Int>::max();
      value = static_cast<Int>(value * 10 + digit);
    }
  }
  return value;
}
}  // namespace

int32_t readInt32(const char* text) { return readInteger<int32_t>(text); }
int64_t readInt64(const char* text) { return readInteger<int64_t>(text); }

}  // namespace zvutils
