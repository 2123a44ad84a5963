// The service's TLS settings, for its listener and for the game's connection to it: TLS 1.2
// and 1.3 only, with the library's modern defaults for everything else.
#pragma once

#include <asio/ssl/context.hpp>
#include <openssl/ssl.h>

#include <memory>
#include <string>

namespace vs {

// A server context with the certificate chain and private key of two PEM files; null with a
// reason when either cannot be read or they do not belong together.
std::unique_ptr<asio::ssl::context> makeServerTlsContext(const std::string& certFile, const std::string& keyFile,
                                                         std::string& error);
// A client context that verifies the peer's chain against `caFile` (PEM), or against the
// system's certificates when it is empty; null with a reason when they cannot be read.
std::unique_ptr<asio::ssl::context> makeClientTlsContext(const std::string& caFile, std::string& error);
// Makes a client connection check that the peer's certificate names `host` (a DNS name, or an
// IP address matched against the certificate's addresses) and sends the name to the server.
bool expectTlsHost(SSL* ssl, const std::string& host);
// The reason a TLS operation failed, for a log line (the verification's own words when the
// peer's certificate was refused).
std::string tlsFailureText(const asio::error_code& code, long verifyResult);

}  // namespace vs
