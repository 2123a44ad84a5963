// A device connection of the service.
#include "ServiceSession.h"

#include "RequestLine.h"

#include <cstring>
#include <vector>

namespace vs {
namespace {

std::string sizeText(std::size_t bytes) {
  if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

std::chrono::steady_clock::duration seconds(double value) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(value));
}

// Bytes a read takes at once: a plain read into the thread's buffer, a TLS read into the
// connection's own (small: it is held while the connection is quiet, and what does not fit
// waits decrypted in the TLS stream for the next read, with no wait on the socket).
constexpr std::size_t kReadBytes = 64 * 1024;
constexpr std::size_t kTlsReadBytes = 2 * 1024;

// The read buffer of the plain connections of this thread: each service runs all its
// connections on one thread of its own, and a read is split into lines before the next.
char* readBuffer() {
  thread_local std::unique_ptr<char[]> buffer;
  if (!buffer) buffer = std::make_unique<char[]>(kReadBytes);
  return buffer.get();
}

// The connections given output while the lines of one read are handled: written at its end.
struct OutputBatch {
  bool open = false;
  std::vector<std::shared_ptr<Session>> waiting;
};

OutputBatch& outputBatch() {
  thread_local OutputBatch batch;
  return batch;
}

// The payload of the message line being handled (its buffer is reused, as readBuffer's).
std::string& messageBuffer() {
  thread_local std::string payload;
  return payload;
}

}  // namespace

Session::Session(ServiceCore& core, SessionSocket socket, uint64_t sessionId, std::string address, int peerPort)
    : Member(core.io()),
      id(sessionId),
      m_core(core),
      m_socket(std::move(socket)),
      m_deadline(core.io()),
      m_address(std::move(address)),
      m_peerPort(peerPort),
      m_lines(core.config().ratePerSecond, core.config().rateBurst, core.now()) {
  asio::error_code code;
  m_socket.set_option(asio::ip::tcp::no_delay(true), code);
  // Reads are tried when the socket is readable and must never block the service's thread.
  m_socket.non_blocking(true, code);
  if (core.tls()) m_tls = std::make_unique<asio::ssl::stream<SessionSocket&>>(m_socket, *core.tls());
}

Session::~Session() {
  // A closed connection is off the list already (and the service may be gone by now).
  if (idleLinked) m_core.idleList().remove(*this);
}

std::string Session::label() const {
  std::string text("#");
  text.append(std::to_string(id)).append(" ").append(m_address).append(":");
  text.append(m_peerPort < 0 ? std::string("?") : std::to_string(m_peerPort));
  if (!name.empty()) text.append(" (").append(name).append(")");
  return text;
}

void Session::start() {
  if (m_tls) {
    handshake();
    return;
  }
  armHello();
  m_core.idleList().touch(*this);
  readMore();
}

void Session::handshake() {
  // The hello's time starts once the handshake is done; until then the handshake's own
  // deadline holds, so a client that opens and never finishes goes after it.
  m_handshaking = true;
  m_deadline.expires_after(seconds(m_core.config().tlsHandshakeSeconds));
  std::weak_ptr<Member> weak = weak_from_this();
  m_deadline.async_wait([weak](const asio::error_code& code) {
    if (code) return;
    if (auto member = weak.lock()) {
      auto session = std::static_pointer_cast<Session>(member);
      if (session->m_handshaking) {
        session->m_core.countTlsFailure();
        session->close("TLS handshake not finished in time");
      }
    }
  });
  auto self = this->self();
  m_tls->async_handshake(asio::ssl::stream_base::server, [self](const asio::error_code& code) {
    self->m_handshaking = false;
    if (!self->open()) return;
    if (code) {
      self->m_core.countTlsFailure();
      self->close("TLS handshake failed: " + code.message());
      return;
    }
    self->armHello();
    self->m_core.idleList().touch(*self);
    self->readMore();
  });
}

void Session::armHello() {
  m_deadline.expires_after(seconds(m_core.config().helloSeconds));
  std::weak_ptr<Member> weak = weak_from_this();
  m_deadline.async_wait([weak](const asio::error_code& code) {
    if (code) return;
    if (auto member = weak.lock()) {
      auto session = std::static_pointer_cast<Session>(member);
      if (!session->helloDone && !session->control) {
        session->m_core.countCut("hello_deadline");
        session->close("no hello in time");
      }
    }
  });
}

void Session::idleExpired() {
  if (!open()) return;
  m_core.countCut("idle");
  close("idle for too long");
}

void Session::readMore() {
  auto self = this->self();
  if (m_tls) {
    if (!m_tlsInput) m_tlsInput = std::make_unique<char[]>(kTlsReadBytes);
    m_tls->async_read_some(asio::buffer(m_tlsInput.get(), kTlsReadBytes),
                           [self](const asio::error_code& code, std::size_t length) {
                             if (!self->open()) return;
                             if (code) {
                               self->close(std::string());
                               return;
                             }
                             self->consumeRead(self->m_tlsInput.get(), length);
                             if (self->open()) self->readMore();
                           });
    return;
  }
  m_socket.async_wait(asio::socket_base::wait_read, [self](const asio::error_code& code) {
    if (!self->open()) return;
    if (code) {
      self->close(std::string());
      return;
    }
    self->readReady();
  });
}

void Session::readReady() {
  char* buffer = readBuffer();
  for (;;) {
    asio::error_code code;
    const std::size_t length = m_socket.read_some(asio::buffer(buffer, kReadBytes), code);
    if (code == asio::error::would_block || code == asio::error::try_again) break;
    if (code) {
      close(std::string());
      return;
    }
    consumeRead(buffer, length);
    if (!open()) return;
    // A read that did not fill the buffer took all there was.
    if (length < kReadBytes) break;
  }
  readMore();
}

void Session::consumeRead(const char* data, std::size_t size) {
  // What the lines of one read give any connection goes out in one write per connection at
  // the end (a sign-in's lines, a new room's for both players), not in one write each.
  gatherOutput([&] { consume(data, size); });
}

void Session::gatherOutput(const std::function<void()>& work) {
  OutputBatch& batch = outputBatch();
  if (batch.open) {
    work();
    return;
  }
  batch.open = true;
  work();
  batch.open = false;
  std::vector<std::shared_ptr<Session>> waiting;
  waiting.swap(batch.waiting);
  for (const auto& session : waiting) {
    session->m_flushWaiting = false;
    if (!session->m_writing && !session->m_pending.empty() && session->m_open && !session->m_cutting) {
      session->writeNext();
    }
  }
  // The list's room is kept for the next read.
  waiting.clear();
  if (batch.waiting.empty()) batch.waiting.swap(waiting);
}

void Session::lineTooLong() {
  m_core.refuseLine("too_long");
  close("line longer than 64 KiB");
}

void Session::consume(const char* data, std::size_t size) {
  while (size > 0 && open()) {
    const char* end = static_cast<const char*>(std::memchr(data, '\n', size));
    if (end == nullptr) {
      if (m_partial.size() + size > kMaxLineBytes) {
        lineTooLong();
        return;
      }
      m_partial.append(data, size);
      return;
    }
    const std::size_t length = static_cast<std::size_t>(end - data);
    if (m_partial.size() + length > kMaxLineBytes) {
      lineTooLong();
      return;
    }
    if (m_partial.empty()) {
      onLine(std::string_view(data, length));
    } else {
      m_partial.append(data, length);
      onLine(m_partial);
      // A quiet connection keeps no input memory.
      std::string().swap(m_partial);
    }
    data = end + 1;
    size -= length + 1;
  }
}

void Session::onLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (!m_lines.take(m_core.now())) {
    m_core.countCut("line_rate");
    close("flooding: more lines than the rate limit allows");
    return;
  }
  // An empty line is no sign of life: it neither keeps the connection open nor is answered.
  if (line.empty()) return;
  m_core.idleList().touch(*this);
  std::string& message = messageBuffer();
  if (readMessageLine(line, message)) {
    m_core.onMessage(self(), message);
    return;
  }
  Json::Value request;
  if (!parseRequestLine(line, request) || !request["command"].isString()) {
    m_core.refuseLine("malformed");
    deliver(ServiceCore::event("onerror", "1", "The request is not one JSON object with a text \"command\"."));
    if (!helloDone) close("a refused request before the hello");
    return;
  }
  m_core.onRequest(self(), request);
}

void Session::logRefusal(const std::string& text) {
  if (m_refusalLogged) return;
  m_refusalLogged = true;
  m_core.log(LogLevel::Warning, text);
}

void Session::deliver(const Json::Value& event) { sendLine(m_core.write(event)); }

void Session::setQueued(std::size_t bytes) {
  m_core.countOutput(m_queuedBytes, bytes);
  m_queuedBytes = bytes;
}

void Session::sendLine(std::string line) {
  if (!open()) return;
  setQueued(m_queuedBytes + line.size() + 1);
  if (m_pending.empty()) {
    m_pending = std::move(line);
  } else {
    m_pending.append(line);
  }
  m_pending += '\n';
  const std::size_t limit = m_core.config().maxQueuedBytes;
  if (m_queuedBytes > limit) {
    // A client that does not read cannot make the service hold its messages without end.
    m_core.countCut("output_limit");
    cut("not reading: more than " + sizeText(limit) + " waiting to be sent");
    return;
  }
  if (!m_writing) {
    OutputBatch& batch = outputBatch();
    if (!batch.open) {
      writeNext();
    } else if (!m_flushWaiting) {
      m_flushWaiting = true;
      batch.waiting.push_back(self());
    }
  }
  m_core.keepOutputBudget();
}

void Session::writeNext() {
  // The write that just ended is out of the service's hands.
  setQueued(m_queuedBytes - std::min(m_queuedBytes, m_sending.size()));
  // The written buffer goes: a quiet connection keeps no output memory.
  std::string().swap(m_sending);
  if (m_pending.empty() || m_cutting) {
    m_writing = false;
    if (!m_open) shutdownSocket();
    return;
  }
  m_writing = true;
  // Everything queued goes out in one write.
  m_sending = std::move(m_pending);
  m_pending = std::string();
  auto self = this->self();
  withStream([&](auto& stream) {
    asio::async_write(stream, asio::buffer(m_sending), [self](const asio::error_code& code, std::size_t) {
      if (code) {
        self->m_writing = false;
        self->m_pending.clear();
        self->m_sending.clear();
        self->setQueued(0);
        if (self->m_cutting) return;  // the cut closes it, with its reason
        if (self->m_open) {
          self->close(std::string());
        } else {
          self->shutdownSocket();
        }
        return;
      }
      self->writeNext();
    });
  });
}

void Session::shutdownSocket() {
  asio::error_code ignored;
  m_deadline.cancel();
  m_core.idleList().remove(*this);
  m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  m_socket.close(ignored);
}

void Session::cut(const std::string& reason) {
  if (!m_open || m_cutting) return;
  m_cutting = true;
  // What it has not read is given up at once; the write in progress ends with the socket.
  m_pending.clear();
  setQueued(0);
  shutdownSocket();
  auto self = this->self();
  asio::post(m_core.io(), [self, reason] { self->close(reason); });
}

void Session::close(const std::string& reason) {
  if (!m_open) return;
  m_open = false;
  if (!reason.empty()) m_core.log(LogLevel::Warning, "cut " + label() + ": " + reason);
  m_delayTimer.cancel();
  m_deadline.cancel();
  m_core.idleList().remove(*this);
  if (practiceTimer) practiceTimer->cancel();
  auto self = this->self();
  if (!m_cutting && (m_writing || !m_pending.empty())) {
    // Lines already queued (an error reply) still go out, for two seconds at most.
    m_deadline.expires_after(std::chrono::seconds(2));
    m_deadline.async_wait([self](const asio::error_code& code) {
      if (!code) self->shutdownSocket();
    });
    if (!m_writing) writeNext();
  } else {
    shutdownSocket();
  }
  m_core.onClosed(self);
}

}  // namespace vs
