/*
 * Stores named values as Base64 text under Base64 names. Every setter ends in SetVar and every
 * getter starts from GetVar, with integers kept as decimal text: 42 is stored as "42", encoded
 * "NDI=". Encoding a name gives the same result each time, so lookups can compare encoded names
 * directly.
 */
#include "app/UVarEncrypt.h"

#include <cinttypes>
#include <cstdio>

#include "app/Base64.h"
#include "util/zvutils.h"

namespace {
std::string encodeText(const std::string& text) {
  return base64_encode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()));
}
}  // namespace

void UVarEncrypt::SetVar(const std::string& name, const void* bytes, int length) {
  // A negative length, such as an snprintf error result, is stored as an empty value.
  if (length < 0) length = 0;
  m_vars[encodeText(name)] = base64_encode(static_cast<const unsigned char*>(bytes), static_cast<unsigned int>(length));
}

std::string UVarEncrypt::GetVar(const std::string& name) const {
  const auto found = m_vars.find(encodeText(name));
  return found == m_vars.end() ? std::string() : base64_decode(found->second);
}

void UVarEncrypt::SetVarString(const std::string& name, const std::string& text) {
  // The value is the text up to its terminator, as a C string would hold it.
  const std::string value(text.c_str());
  SetVar(name, value.data(), static_cast<int>(value.size()));
}

std::string UVarEncrypt::GetVarString(const std::string& name) const { return GetVar(name); }

void UVarEncrypt::SetVarInt32(const std::string& name, int32_t value) {
  // The longest value, "-2147483648", needs 11 characters and a terminator.
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%" PRId32, value);
  SetVar(name, text, length);
}

// An absent name yields empty text, which reads as 0, so a caller cannot tell it from a stored 0.
int32_t UVarEncrypt::GetVarInt32(const std::string& name) const { return zvutils::readInt32(GetVar(name).c_str()); }

void UVarEncrypt::SetVarInt64(const std::string& name, int64_t value) {
  // The longest value, "-9223372036854775808", needs 20 characters and a terminator.
  char text[24];
  const int length = std::snprintf(text, sizeof text, "%" PRId64, value);
  SetVar(name, text, length);
}

int64_t UVarEncrypt::GetVarInt64(const std::string& name) const { return zvutils::readInt64(GetVar(name).c_str()); }
