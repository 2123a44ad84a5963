// Reading the address of a game service.
#include "ServiceAddress.h"

#include <asio/ip/address.hpp>

#include <charconv>

#include "ServiceConfig.h"

namespace vs {

namespace {
constexpr std::size_t kMostHostBytes = 253;

// Letters, digits, "-" and "." in labels of 1 to 63 bytes that neither start nor end in "-".
bool isHostName(const std::string& host) {
  if (host.empty() || host.size() > kMostHostBytes) return false;
  std::size_t label = 0;
  char previous = '.';
  for (const char c : host) {
    if (c == '.') {
      if (label == 0 || previous == '-') return false;
      label = 0;
    } else {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
      if (!plain || (label == 0 && c == '-') || ++label > 63) return false;
    }
    previous = c;
  }
  return previous != '-' && previous != '.';
}

// HOST:PORT of a plain link: a host name (looked up at each connection), an IPv4 address or an
// IPv6 address in brackets; a port of 0 to 65535.
bool parsePlainAddress(const std::string& text, ServiceAddress& out) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  unsigned value = 0;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  const auto [next, error] = std::from_chars(first, last, value);
  if (error != std::errc() || next != last || value > 65535) return false;
  std::string host = text.substr(0, colon);
  asio::error_code code;
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    static_cast<void>(asio::ip::make_address_v6(host, code));
    if (code) return false;
  } else if (host.find(':') != std::string::npos) {
    return false;  // an IPv6 address needs its brackets: its own colons hide the port
  } else if (static_cast<void>(asio::ip::make_address_v4(host, code)); code) {
    // Digits and dots only would have been an IPv4 address: "1.2.3" is no host name.
    if (!isHostName(host) || host.find_first_not_of("0123456789.") == std::string::npos) return false;
  }
  out = ServiceAddress{};
  out.host = host;
  out.port = static_cast<unsigned short>(value);
  return true;
}
}  // namespace

std::string serviceAddressText(const std::string& host, unsigned short port) {
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool splitHostPort(const std::string& text, std::string& host, unsigned short& port) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  std::string name = text.substr(0, colon);
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  // A host name or an address, nothing that could carry a user, a path or options.
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == ':';
    if (!ok) return false;
  }
  unsigned value = 0;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  const auto [next, error] = std::from_chars(first, last, value);
  if (name.empty() || error != std::errc() || next != last || value == 0 || value > 65535) return false;
  host = name;
  port = static_cast<unsigned short>(value);
  return true;
}

bool parseServiceAddress(const std::string& text, ServiceAddress& out) {
  static constexpr const char kTls[] = "tls://";
  if (text.rfind(kTls, 0) != 0) return parsePlainAddress(text, out);
  if (!splitHostPort(text.substr(sizeof kTls - 1), out.host, out.port)) return false;
  out.tls = true;
  return true;
}

}  // namespace vs
