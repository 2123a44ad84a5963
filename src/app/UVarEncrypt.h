// A small named-variable store holding text and integer values with names and values
// Base64-encoded in memory. Writing a name again replaces its value; nothing is removed.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class UVarEncrypt {
 public:
  virtual ~UVarEncrypt() = default;

  void SetVar(const std::string& name, const void* bytes, int length);
  std::string GetVar(const std::string& name) const;  // empty when absent
  void SetVarString(const std::string& name, const std::string& text);
  std::string GetVarString(const std::string& name) const;
  void SetVarInt32(const std::string& name, int32_t value);
  int32_t GetVarInt32(const std::string& name) const;  // 0 when absent or empty
  void SetVarInt64(const std::string& name, int64_t value);
  int64_t GetVarInt64(const std::string& name) const;

  // The encoded entries (encoded name to encoded value), for serialising.
  const std::map<std::string, std::string>& encodedEntries() const { return m_vars; }

 private:
  std::map<std::string, std::string> m_vars;
};
