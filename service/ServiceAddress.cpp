// Reading the address of a game service.
#include "ServiceAddress.h"

#include <charconv>

#include "ServiceConfig.h"

namespace vs {

bool parseServiceAddress(const std::string& text, ServiceAddress& out) {
  static constexpr const char kTls[] = "tls://";
  if (text.rfind(kTls, 0) != 0) {
    ServiceAddress plain;
    if (!vs::splitListenAddress(text, plain.host, plain.port)) return false;
    out = plain;
    return true;
  }
  const std::string rest = text.substr(sizeof kTls - 1);
  const std::size_t colon = rest.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= rest.size()) return false;
  std::string host = rest.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  for (const char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == ':';
    if (!ok) return false;
  }
  unsigned value = 0;
  const char* first = rest.data() + colon + 1;
  const char* last = rest.data() + rest.size();
  const auto [next, error] = std::from_chars(first, last, value);
  if (host.empty() || error != std::errc() || next != last || value == 0 || value > 65535) return false;
  out.tls = true;
  out.host = host;
  out.port = static_cast<unsigned short>(value);
  return true;
}

}  // namespace vs
