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

// False when `text` is neither form (a TLS address also needs a port from 1).
bool parseServiceAddress(const std::string& text, ServiceAddress& out);

}  // namespace vs
