// TLS contexts over OpenSSL.
#include "TlsContext.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <asio/ip/address.hpp>

namespace vs {
namespace {

// Both contexts pass through here before certificates are loaded. Only a lower bound is set, so
// the highest version both ends support is still negotiated.
bool restrictVersions(asio::ssl::context& context, std::string& error) {
  context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                      asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1 |
                      asio::ssl::context::single_dh_use);
  if (SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION) != 1) {
    error = "cannot require TLS 1.2 or newer";
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<asio::ssl::context> makeServerTlsContext(const std::string& certFile, const std::string& keyFile,
                                                         std::string& error) {
  auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
  if (!restrictVersions(*context, error)) return nullptr;
  // Passing an error code makes the asio calls report failures through it instead of throwing.
  asio::error_code code;
  context->use_certificate_chain_file(certFile, code);
  if (code) {
    error = "cannot read the certificate " + certFile + ": " + code.message();
    return nullptr;
  }
  context->use_private_key_file(keyFile, asio::ssl::context::pem, code);
  if (code) {
    error = "cannot use the private key " + keyFile + ": " + code.message();
    return nullptr;
  }
  // Checks the pair now, so a mismatch is reported when the context is made and not at a client's
  // handshake.
  if (SSL_CTX_check_private_key(context->native_handle()) != 1) {
    error = "the private key " + keyFile + " does not belong to the certificate " + certFile;
    return nullptr;
  }
  return context;
}

std::unique_ptr<asio::ssl::context> makeClientTlsContext(const std::string& caFile, std::string& error) {
  auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
  if (!restrictVersions(*context, error)) return nullptr;
  asio::error_code code;
  if (caFile.empty()) {
    context->set_default_verify_paths(code);
  } else {
    context->load_verify_file(caFile, code);
  }
  if (code) {
    error = "cannot read the certificates " + (caFile.empty() ? std::string("of the system") : caFile) + ": " +
            code.message();
    return nullptr;
  }
  // Without this the client would load the certificates and still accept any chain. It does not
  // compare names; that is set per connection by expectTlsHost.
  context->set_verify_mode(asio::ssl::verify_peer);
  return context;
}

// Must be called before the handshake, which uses both settings. False means the check could not
// be set up, so the connection should not go on.
bool expectTlsHost(SSL* ssl, const std::string& host) {
  if (ssl == nullptr || host.empty()) return false;
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
  // A wildcard then counts only as a whole label: "*" may stand for one, "w*" may not.
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  asio::error_code code;
  // Parsing serves only to tell an address from a name. An address is not sent to the server,
  // because the TLS server name extension carries DNS names only.
  asio::ip::make_address(host, code);
  if (!code) return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
  return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 && X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0) == 1;
}

std::string tlsFailureText(const asio::error_code& code, long verifyResult) {
  // Asked first because the error code of a refused certificate says only that verification
  // failed, not why.
  if (verifyResult != X509_V_OK) {
    return std::string("the service's certificate was refused: ") + X509_verify_cert_error_string(verifyResult);
  }
  return code.message();
}

}  // namespace vs
