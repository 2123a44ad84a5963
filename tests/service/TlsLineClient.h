// A blocking TLS test client for the game service: the game's own client TLS settings (the
// trusted authority and the expected host name) over a loopback connection, one JSON object
// per line; every read and write is bounded by the socket's time limits.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <memory>
#include <optional>
#include <string>

#include <json/value.h>

#include "LineClient.h"
#include "TlsContext.h"

class TlsLineClient {
 public:
  // Connects and shakes hands; error() is empty when the handshake and the check of the
  // service's certificate passed. `maxVersion` 0: the library's newest.
  TlsLineClient(unsigned short port, const std::string& caFile, const std::string& host, int maxVersion = 0) {
    m_context = vs::makeClientTlsContext(caFile, m_error);
    if (!m_context) return;
    if (maxVersion != 0) {
      SSL_CTX_set_min_proto_version(m_context->native_handle(), 0);
      SSL_CTX_set_max_proto_version(m_context->native_handle(), maxVersion);
      SSL_CTX_set_security_level(m_context->native_handle(), 0);
    }
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval limit{10, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      m_error = "cannot connect";
      return;
    }
    m_ssl = SSL_new(m_context->native_handle());
    vs::expectTlsHost(m_ssl, host);
    SSL_set_fd(m_ssl, m_fd);
    ERR_clear_error();
    if (SSL_connect(m_ssl) != 1) {
      const long verify = SSL_get_verify_result(m_ssl);
      char text[256] = "handshake failed";
      if (const unsigned long code = ERR_peek_last_error(); code != 0) ERR_error_string_n(code, text, sizeof text);
      m_error = verify != X509_V_OK ? X509_verify_cert_error_string(verify) : text;
      m_verifyResult = verify;
    }
  }
  ~TlsLineClient() {
    if (m_ssl) SSL_free(m_ssl);
    if (m_fd >= 0) ::close(m_fd);
  }
  TlsLineClient(const TlsLineClient&) = delete;
  TlsLineClient& operator=(const TlsLineClient&) = delete;

  const std::string& error() const { return m_error; }
  long verifyResult() const { return m_verifyResult; }
  bool secured() const { return m_error.empty(); }
  // The protocol the handshake agreed, e.g. "TLSv1.3".
  std::string version() const { return m_ssl ? SSL_get_version(m_ssl) : ""; }

  bool send(const Json::Value& value) {
    const std::string line = LineClient::text(value) + "\n";
    return secured() && SSL_write(m_ssl, line.data(), static_cast<int>(line.size())) == static_cast<int>(line.size());
  }
  bool request(const std::string& command) {
    Json::Value value(Json::objectValue);
    value["command"] = command;
    return send(value);
  }
  // The next line as JSON; nothing when the connection ended or nothing came in time.
  std::optional<Json::Value> next() {
    for (;;) {
      const std::size_t end = m_buffer.find('\n');
      if (end != std::string::npos) {
        const std::string line = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 1);
        Json::Value value;
        if (!ve::parseJsonObject(line, value)) return Json::Value("not json: " + line);
        return value;
      }
      if (!secured()) return std::nullopt;
      char chunk[16384];
      const int n = SSL_read(m_ssl, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
  }
  std::optional<Json::Value> waitFor(const std::string& command) {
    for (;;) {
      auto value = next();
      if (!value) return std::nullopt;
      if (value->isObject() && (*value)["command"] == command) return value;
    }
  }
  bool hello(const std::string& device, const std::string& name) {
    Json::Value value(Json::objectValue);
    value["command"] = "hello";
    value["device"] = device;
    value["secret"] = std::string(40, 's');
    value["name"] = name;
    send(value);
    const auto answer = next();
    return answer && (*answer)["command"] == "hello" && (*answer)["ret_code"] == "0";
  }

 private:
  std::unique_ptr<asio::ssl::context> m_context;
  std::string m_error;
  long m_verifyResult = 0;
  int m_fd = -1;
  SSL* m_ssl = nullptr;
  std::string m_buffer;
};
