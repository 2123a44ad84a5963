// The address a game connects to: "ADDR:PORT" (plain TCP, a numeric address) or
// "tls://HOST:PORT" (TLS; HOST a name or an address, checked against the certificate).
#pragma once

#include <string>

namespace vs {

struct ServiceAddress {
  bool tls = false;
  std::string host;
  unsigned short port = 0;
};

// False when `text` is neither form (a TLS address also needs a port from 1). A plain HOST may
// be a host name, an IPv4 address or an IPv6 address in brackets ("localhost:7401",
// "[::1]:7401"); an IPv6 address without brackets is refused.
bool parseServiceAddress(const std::string& text, ServiceAddress& out);
// HOST:PORT with HOST a host name or an address (an IPv6 one in brackets) and PORT from 1;
// false for anything else, such as a user, a path or options.
bool splitHostPort(const std::string& text, std::string& host, unsigned short& port);
// HOST:PORT as logs write it, an IPv6 address in brackets.
std::string serviceAddressText(const std::string& host, unsigned short port);

}  // namespace vs
