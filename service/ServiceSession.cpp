// A device connection of the service.
#include "ServiceSession.h"

#include "engine/files/JsonText.h"

namespace vs {

// Exchanges newline-ended JSON with one client over a socket. start() arms the idle timer and
// begins a chain of reads; readLine() passes each line to onLine(), which checks rate and syntax
// before the core sees the request. Replies enter through sendLine() and leave through
// writeNext(), one write at a time. close() stops both directions, gives queued lines a short time
// to drain and tells the core.
Session::Session(ServiceCore& core, asio::ip::tcp::socket socket, uint64_t sessionId)
    : Member(core.io()),
      id(sessionId),
      m_core(core),
      m_socket(std::move(socket)),
      m_input(kMaxLineBytes + 1),
      m_idle(core.io()) {
  asio::error_code code;
  const auto endpoint = m_socket.remote_endpoint(code);
  m_peer = code ? std::string("?") : endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
  // The bucket starts full, so a new connection may send a whole burst at once.
  m_tokens = core.config().rateBurst;
  m_tokenTime = std::chrono::steady_clock::now();
  m_socket.set_option(asio::ip::tcp::no_delay(true), code);
}

std::string Session::label() const {
  std::string text("#");
  text.append(std::to_string(id)).append(" ").append(m_peer);
  if (!name.empty()) text.append(" (").append(name).append(")");
  return text;
}

// A shared_ptr must already own the session: weak_from_this() and self() cannot work inside the
// constructor.
void Session::start() {
  armIdle();
  readLine();
}

void Session::armIdle() {
  m_idle.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(m_core.config().idleSeconds)));
  // The wait holds only a weak pointer, so it does not keep a dropped session alive. Re-arming
  // cancels the earlier wait, whose handler returns on its error code.
  std::weak_ptr<Member> weak = weak_from_this();
  m_idle.async_wait([weak](const asio::error_code& code) {
    if (code) return;
    if (auto member = weak.lock()) {
      auto session = std::static_pointer_cast<Session>(member);
      session->close("idle for too long");
    }
  });
}

void Session::readLine() {
  auto self = this->self();
  asio::async_read_until(m_socket, m_input, '\n', [self](const asio::error_code& code, std::size_t length) {
    if (!self->m_open) return;
    // m_input holds at most 65537 bytes: a line of 65536 and its "\n". Filling it without finding
    // "\n" gives not_found.
    if (code == asio::error::not_found) {
      self->close("line longer than 64 KiB");
      return;
    }
    if (code) {
      self->close(std::string());
      return;
    }
    std::string line(asio::buffers_begin(self->m_input.data()),
                     asio::buffers_begin(self->m_input.data()) + static_cast<std::ptrdiff_t>(length - 1));
    // length includes the "\n". Bytes of later lines may already be in the buffer and stay there
    // for the next read.
    self->m_input.consume(length);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    self->onLine(std::move(line));
    if (self->m_open) self->readLine();
  });
}

bool Session::takeToken() {
  const auto now = std::chrono::steady_clock::now();
  const double elapsed = std::chrono::duration<double>(now - m_tokenTime).count();
  m_tokenTime = now;
  const ServiceConfig& config = m_core.config();
  // Tokens grow with elapsed time up to the burst. With a rate of 10 per second, 0.25 s adds 2.5
  // tokens to an empty bucket: two lines pass and 0.5 is left.
  m_tokens = std::min(config.rateBurst, m_tokens + elapsed * config.ratePerSecond);
  if (m_tokens < 1.0) return false;
  m_tokens -= 1.0;
  return true;
}

void Session::onLine(std::string line) {
  // Blank lines cost a token too, and like other accepted lines they restart the idle timer.
  if (!takeToken()) {
    close("flooding: more lines than the rate limit allows");
    return;
  }
  armIdle();
  if (line.empty()) return;
  Json::Value request;
  ve::JsonLimits limits;
  limits.maxBytes = kMaxLineBytes;
  limits.maxDepth = 16;
  if (!ve::parseJsonObject(line, request, limits) || !request["command"].isString()) {
    deliver(ServiceCore::event("onerror", "1", "The request is not a JSON object with a text \"command\"."));
    return;
  }
  m_core.onRequest(self(), request);
}

void Session::deliver(const Json::Value& event) { sendLine(m_core.write(event)); }

void Session::sendLine(std::string line) {
  // Lines given after close() are dropped, so a last reply has to be sent before closing.
  if (!m_open) return;
  line += '\n';
  m_queuedBytes += line.size();
  m_output.push_back(std::move(line));
  if (m_queuedBytes > kMaxQueuedBytes) {
    // A client that does not read cannot make the service hold its messages without end.
    m_output.clear();
    close("not reading: more than 8 MiB waiting to be sent");
    return;
  }
  if (!m_writing) writeNext();
}

void Session::writeNext() {
  if (m_output.empty()) {
    m_writing = false;
    if (!m_open) shutdownSocket();
    return;
  }
  m_writing = true;
  // Everything queued goes out in one write.
  m_queuedBytes -= std::min(m_queuedBytes, m_sending.size());
  // The write in progress reads from m_sending, so it changes only between writes. With 100 bytes
  // sent and 50 queued meanwhile, m_queuedBytes has just gone from 150 to 50.
  m_sending.clear();
  while (!m_output.empty()) {
    m_sending += m_output.front();
    m_output.pop_front();
  }
  auto self = this->self();
  asio::async_write(m_socket, asio::buffer(m_sending), [self](const asio::error_code& code, std::size_t) {
    if (code) {
      // Cleared before close(), which would otherwise wait for a drain that cannot happen.
      self->m_writing = false;
      self->m_output.clear();
      if (self->m_open) {
        self->close(std::string());
      } else {
        self->shutdownSocket();
      }
      return;
    }
    self->writeNext();
  });
}

// May run more than once, from the drain timer and from a write handler, so errors are ignored.
void Session::shutdownSocket() {
  asio::error_code ignored;
  m_idle.cancel();
  m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  m_socket.close(ignored);
}

void Session::close(const std::string& reason) {
  if (!m_open) return;
  // Set first, so that a nested close() returns at once and a pending read handler stops the
  // chain.
  m_open = false;
  if (!reason.empty()) m_core.log(LogLevel::Warning, "cut " + label() + ": " + reason);
  m_delayTimer.cancel();
  if (practiceTimer) practiceTimer->cancel();
  auto self = this->self();
  if (m_writing || !m_output.empty()) {
    // Lines already queued (an error reply) still go out, for two seconds at most.
    m_idle.expires_after(std::chrono::seconds(2));
    m_idle.async_wait([self](const asio::error_code& code) {
      if (!code) self->shutdownSocket();
    });
    if (!m_writing) writeNext();
  } else {
    shutdownSocket();
  }
  m_core.onClosed(self);
}

}  // namespace vs
