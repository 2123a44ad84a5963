// Standard Base64 (RFC 4648 alphabet with "=" padding) for the encoded variable store.
#pragma once

#include <string>

extern const char* const kBase64Chars;

std::string base64_encode(const unsigned char* bytes, unsigned int length);
// Decoding stops at the first "=" or character outside the alphabet; a single leftover
// character of an incomplete group gives nothing. The result may hold any byte values.
std::string base64_decode(const std::string& text);
