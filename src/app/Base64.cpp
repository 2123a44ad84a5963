/*
 * Converts between raw bytes and Base64 text by regrouping 24 bits at a time: three bytes become
 * four characters and back. Both directions handle full groups in a loop and the shorter tail
 * afterwards. The decoder's sextet is the inverse of kBase64Chars, so the two must agree.
 */
#include "app/Base64.h"

const char* const kBase64Chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64_encode(const unsigned char* bytes, unsigned int length) {
  std::string out;
  // Rounds up to whole groups, which is the exact output size: 4 bytes give (4 + 2) / 3 * 4 = 8
  // characters.
  out.reserve((length + 2) / 3 * 4);
  unsigned int i = 0;
  for (; i + 2 < length; i += 3) {
    const unsigned int group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kBase64Chars[(group >> 18) & 63];
    out += kBase64Chars[(group >> 12) & 63];
    out += kBase64Chars[(group >> 6) & 63];
    out += kBase64Chars[group & 63];
  }
  // One byte is left: its 8 bits fill two characters, the second padded with zero bits. "M" (77)
  // gives indices 19 and 16, so "TQ==".
  if (i + 1 == length) {
    const unsigned int group = bytes[i] << 16;
    out += kBase64Chars[(group >> 18) & 63];
    out += kBase64Chars[(group >> 12) & 63];
    out += "==";
  } else if (i + 2 == length) {
    const unsigned int group = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += kBase64Chars[(group >> 18) & 63];
    out += kBase64Chars[(group >> 12) & 63];
    out += kBase64Chars[(group >> 6) & 63];
    out += '=';
  }
  return out;
}

namespace {
// Returns the 6-bit value of a character, or -1 for one outside the alphabet, "=" included.
int sextet(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string base64_decode(const std::string& text) {
  std::string out;
  unsigned int group = 0;
  int count = 0;
  for (unsigned char c : text) {
    const int value = sextet(c);
    if (value < 0) break;  // "=" or a character outside the alphabet ends the data
    group = (group << 6) | static_cast<unsigned int>(value);
    if (++count == 4) {
      out += static_cast<char>((group >> 16) & 0xFF);
      out += static_cast<char>((group >> 8) & 0xFF);
      out += static_cast<char>(group & 0xFF);
      group = 0;
      count = 0;
    }
  }
  // Two characters carry 12 bits, of which the low 4 are padding. "TQ" gives 19 * 64 + 16 = 1232,
  // and 1232 >> 4 is 77, "M". Three characters carry 18 bits with 2 of padding.
  if (count == 2) {
    out += static_cast<char>((group >> 4) & 0xFF);
  } else if (count == 3) {
    out += static_cast<char>((group >> 10) & 0xFF);
    out += static_cast<char>((group >> 2) & 0xFF);
  }
  return out;
}
