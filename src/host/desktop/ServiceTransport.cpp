// The desktop host's plain or TLS stream to the game service.
#include "host/desktop/ServiceTransport.h"

#include "TlsContext.h"

// Runs one connection at a time as a chain of asynchronous steps: resolve, TCP connect, then a TLS
// handshake if the address asks for one. Each connect() builds a fresh Link, and the handlers
// capture that Link rather than reading m_link, so a late handler never touches a newer
// connection. readLine() and write() pick the TLS stream when the Link has one, else the bare
// socket, and are meant for use after the connect callback reports an empty error.
bool ServiceTransport::parseAddress(const std::string& text, ServiceAddress& out) {
  return vs::parseServiceAddress(text, out);
}

void ServiceTransport::connect(const ServiceAddress& address, const std::string& caFile, Connected done) {
  close();
  auto link = std::make_shared<Link>(m_io);
  m_link = link;
  if (address.tls) {
    std::string error;
    link->context = vs::makeClientTlsContext(caFile, error);
    if (link->context) {
      // The stream only refers to the socket, which is why both live in the same Link.
      link->tls = std::make_unique<asio::ssl::stream<asio::ip::tcp::socket&>>(link->socket, *link->context);
      if (!vs::expectTlsHost(link->tls->native_handle(), address.host)) error = "the host name cannot be checked";
    }
    if (!error.empty()) {
      // Posted so that the callback never runs inside connect() itself.
      asio::post(m_io, [done, error] { done(error, true); });
      return;
    }
  }
  link->resolver.async_resolve(
      address.host, std::to_string(address.port),
      [link, done](const asio::error_code& code, const asio::ip::tcp::resolver::results_type& results) {
        if (code) {
          done(code.message(), false);
          return;
        }
        // Tries the resolved endpoints in turn until one accepts.
        asio::async_connect(link->socket, results,
                            [link, done](const asio::error_code& connectCode, const asio::ip::tcp::endpoint&) {
                              if (connectCode) {
                                done(connectCode.message(), false);
                                return;
                              }
                              connected(link, done);
                            });
      });
}

void ServiceTransport::connected(const std::shared_ptr<Link>& link, const Connected& done) {
  asio::error_code ignored;
  // Small writes go out without waiting to be merged; failing to set this is harmless.
  link->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
  if (!link->tls) {
    done(std::string(), false);
    return;
  }
  link->tls->async_handshake(asio::ssl::stream_base::client, [link, done](const asio::error_code& code) {
    if (!code) {
      done(std::string(), false);
      return;
    }
    done(vs::tlsFailureText(code, SSL_get_verify_result(link->tls->native_handle())), true);
  });
}

// The length passed to `done` includes the newline, and `input` may already hold bytes beyond it.
// The buffer must outlive the read.
void ServiceTransport::readLine(asio::streambuf& input,
                                std::function<void(const asio::error_code&, std::size_t)> done) {
  auto link = m_link;
  auto handler = [link, done = std::move(done)](const asio::error_code& code, std::size_t length) {
    done(code, length);
  };
  if (link->tls) {
    asio::async_read_until(*link->tls, input, '\n', std::move(handler));
  } else {
    asio::async_read_until(link->socket, input, '\n', std::move(handler));
  }
}

// The bytes are not copied: the caller keeps the string alive and unchanged until `done` runs, and
// starts no second write before then.
void ServiceTransport::write(const std::string& bytes,
                             std::function<void(const asio::error_code&, std::size_t)> done) {
  auto link = m_link;
  auto handler = [link, done = std::move(done)](const asio::error_code& code, std::size_t length) {
    done(code, length);
  };
  if (link->tls) {
    asio::async_write(*link->tls, asio::buffer(bytes), std::move(handler));
  } else {
    asio::async_write(link->socket, asio::buffer(bytes), std::move(handler));
  }
}

void ServiceTransport::shutdownSend() {
  asio::error_code ignored;
  m_link->socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
}

// Pending operations finish with an error, so their callbacks still run.
void ServiceTransport::close() {
  asio::error_code ignored;
  m_link->resolver.cancel();
  m_link->socket.close(ignored);
}
