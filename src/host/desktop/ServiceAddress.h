// The game service's address as the desktop program takes it: HOST:PORT where HOST is a host
// name (looked up at each connection), an IPv4 address or an IPv6 address in brackets
// ("localhost:7401", "192.168.1.20:7401", "[::1]:7401"). Logs write it back the same way.
#pragma once

#include <string>

struct ServiceAddress {
  std::string host;  // without brackets
  unsigned short port = 0;
};

// False for anything else: no port, a port above 65535, an IPv6 address without brackets, a
// host name with characters no host name has.
bool parseServiceAddress(const std::string& text, ServiceAddress& address);
// HOST:PORT with an IPv6 address in brackets.
std::string serviceAddressText(const std::string& host, unsigned short port);
