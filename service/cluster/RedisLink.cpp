// hiredis's asynchronous connections on the service's Asio loop: each connection's socket is
// watched by a stream descriptor that hiredis turns on and off through its read and write
// hooks; the library reads and writes only when Asio says the socket is ready.
#include "RedisLink.h"

#include <hiredis/async.h>
#include <hiredis/hiredis.h>

namespace vs {
namespace {

// The descriptor watch of one hiredis context. Waits in flight hold it, so it outlives the
// context; once hiredis cleans up, `context` is null and every later wake-up does nothing.
struct Watch : std::enable_shared_from_this<Watch> {
  // The descriptor takes over the socket and would close it when destroyed, which is why release()
  // must come before the last reference goes.
  Watch(asio::io_context& io, int fd, redisAsyncContext* owner) : descriptor(io, fd), context(owner) {}
  asio::posix::stream_descriptor descriptor;
  redisAsyncContext* context;
  // The want flags hold what hiredis last asked for, the other two whether a wait is in flight.
  // Keeping them apart allows one wait per direction, however often the hooks are called.
  bool wantRead = false, wantWrite = false;
  bool reading = false, writing = false;

  void armRead() {
    if (reading || !context || !wantRead) return;
    reading = true;
    descriptor.async_wait(asio::posix::stream_descriptor::wait_read,
                          [self = shared_from_this()](const asio::error_code& code) {
                            self->reading = false;
                            if (code || !self->context || !self->wantRead) return;
                            redisAsyncHandleRead(self->context);  // may end the context
                            // A wait fires once, so it is started again here; armRead checks the
                            // context anew because the call above may have cleared it.
                            self->armRead();
                          });
  }
  void armWrite() {
    if (writing || !context || !wantWrite) return;
    writing = true;
    descriptor.async_wait(asio::posix::stream_descriptor::wait_write,
                          [self = shared_from_this()](const asio::error_code& code) {
                            self->writing = false;
                            if (code || !self->context || !self->wantWrite) return;
                            redisAsyncHandleWrite(self->context);
                            self->armWrite();
                          });
  }
  // hiredis closes the socket itself: the descriptor gives it up without closing it.
  void release() {
    // Cleared first: the cancelled waits complete later and must find no context.
    context = nullptr;
    asio::error_code ignored;
    descriptor.cancel(ignored);
    descriptor.release();
  }
};

// hiredis keeps just a void pointer, so this heap object carries its share of the watch until
// cleanup() deletes it.
struct WatchHolder {
  std::shared_ptr<Watch> watch;
};

void addRead(void* data) {
  auto& watch = *static_cast<WatchHolder*>(data)->watch;
  watch.wantRead = true;
  watch.armRead();
}
// A wait in flight is not cancelled. It wakes, finds wantRead false and ends, or carries on if
// addRead was called again in the meantime.
void delRead(void* data) { static_cast<WatchHolder*>(data)->watch->wantRead = false; }
void addWrite(void* data) {
  auto& watch = *static_cast<WatchHolder*>(data)->watch;
  watch.wantWrite = true;
  watch.armWrite();
}
void delWrite(void* data) { static_cast<WatchHolder*>(data)->watch->wantWrite = false; }
void cleanup(void* data) {
  auto* holder = static_cast<WatchHolder*>(data);
  holder->watch->release();
  delete holder;
}

constexpr auto kAnswerTime = std::chrono::seconds(3);

}  // namespace

RedisLink::RedisLink(asio::io_context& io, std::string host, unsigned short port, std::string channel,
                     std::string name, Handlers handlers)
    : m_io(io), m_host(std::move(host)), m_port(port), m_channel(std::move(channel)), m_name(std::move(name)),
      m_handlers(std::move(handlers)), m_retry(io), m_watch(io) {}

RedisLink::~RedisLink() { stop(); }

void RedisLink::start() {
  connect();
  watch();
}

// Looks once a second and keeps one PING outstanding on the command connection. An unanswered one
// drops the link at the first look more than three seconds after it was sent, which catches a peer
// that falls silent without closing.
void RedisLink::watch() {
  if (m_stopped) return;
  if (m_up) {
    const auto now = std::chrono::steady_clock::now();
    if (m_pinging && now - m_pingSent > kAnswerTime) {
      drop("no answer for " + std::to_string(kAnswerTime.count()) + " s");
    } else if (!m_pinging) {
      m_pinging = true;
      m_pingSent = now;
      command({"PING"}, [this](const redisReply*) { m_pinging = false; });
    }
  }
  m_watch.expires_after(std::chrono::seconds(1));
  m_watch.async_wait([this](const asio::error_code& code) {
    if (!code) watch();
  });
}

// Frees the contexts at once, since redisAsyncDisconnect would wait for replies that are not
// coming. Clearing `context` beforehand tells onDisconnect that the loss is already being handled,
// and makes command() refuse calls from callbacks that hiredis runs with null during the free.
void RedisLink::drop(const std::string& why) {
  for (auto* slot : {&m_commands, &m_subscriber}) {
    if (*slot && (*slot)->context) {
      redisAsyncContext* context = (*slot)->context;
      (*slot)->context = nullptr;
      redisAsyncFree(context);
    }
  }
  lost(why);
}

void RedisLink::stop() {
  if (m_stopped) return;
  // Set before the contexts are freed, because onReply, lost and checkUp all test it to stay quiet
  // during the callbacks that follow.
  m_stopped = true;
  m_up = false;
  m_retry.cancel();
  m_watch.cancel();
  for (auto* slot : {&m_commands, &m_subscriber}) {
    if (*slot && (*slot)->context) {
      redisAsyncContext* context = (*slot)->context;
      (*slot)->context = nullptr;
      redisAsyncFree(context);  // replies still due get null, which nobody hears any more
    }
    // The Connection goes after its context: callbacks run by redisAsyncFree still reach it
    // through context->data.
    slot->reset();
  }
  m_retired.clear();
}

void RedisLink::connect() {
  if (m_stopped) return;
  if (!m_commands || !m_commands->context) connectOne(m_commands, false);
  if (!m_subscriber || !m_subscriber->context) connectOne(m_subscriber, true);
}

void RedisLink::connectOne(std::unique_ptr<Connection>& slot, bool subscriber) {
  // The old Connection is set aside, not destroyed, as its context may still be winding down and
  // pointing to it; retryLater frees it once it is marked finished.
  if (slot) m_retired.push_back(std::move(slot));
  slot = std::make_unique<Connection>();
  slot->link = this;
  slot->subscriber = subscriber;
  redisAsyncContext* context = redisAsyncConnect(m_host.c_str(), m_port);
  if (!context) {
    lost("out of memory");
    return;
  }
  // An immediate failure still returns a context. No callback is registered yet, so it is freed
  // and marked finished here.
  if (context->err) {
    const std::string why = context->errstr;
    redisAsyncFree(context);
    slot->finished = true;
    lost(why);
    return;
  }
  slot->context = context;
  context->data = slot.get();
  auto* holder = new WatchHolder{std::make_shared<Watch>(m_io, context->c.fd, context)};
  context->ev.data = holder;
  context->ev.addRead = addRead;
  context->ev.delRead = delRead;
  context->ev.addWrite = addWrite;
  context->ev.delWrite = delWrite;
  context->ev.cleanup = cleanup;
  // Registering this callback makes hiredis ask for a write event, by which it notices that the
  // connection is made. The hooks above must therefore be in place already.
  redisAsyncSetConnectCallback(context, onConnect);
  redisAsyncSetDisconnectCallback(context, onDisconnect);
}

void RedisLink::onConnect(const redisAsyncContext* context, int status) {
  auto* connection = static_cast<Connection*>(context->data);
  RedisLink& link = *connection->link;
  if (status != REDIS_OK) {
    // hiredis frees the context when this returns.
    connection->finished = true;
    // Cleared before lost(), which would otherwise disconnect a context that hiredis is about to
    // free.
    connection->context = nullptr;
    link.lost(std::string("cannot connect: ") + (context->errstr ? context->errstr : "?"));
    return;
  }
  connection->connected = true;
  // %b takes a pointer and a length, so spaces or other bytes in the name cannot split the
  // argument. No callback is given: the answer is ignored.
  redisAsyncCommand(connection->context, nullptr, nullptr, "CLIENT SETNAME %b", link.m_name.data(), link.m_name.size());
  if (connection->subscriber) {
    redisAsyncCommand(connection->context, onChannel, &link, "SUBSCRIBE %b", link.m_channel.data(),
                      link.m_channel.size());
  }
  // Needed for the case where the subscription was confirmed first and the command connection
  // comes last.
  link.checkUp();
}

void RedisLink::onDisconnect(const redisAsyncContext* context, int) {
  auto* connection = static_cast<Connection*>(context->data);
  connection->finished = true;
  // A null context means that drop, stop or lost let go of this connection on purpose, so the loss
  // is not reported a second time.
  const bool given_up = connection->context == nullptr;
  connection->context = nullptr;
  if (!given_up) connection->link->lost(context->errstr && context->err ? context->errstr : "connection closed");
}

// May be called several times for one outage, for instance by both connections: wasUp lets the
// down handler run once and m_loggedDown keeps the log to one line until the link is back.
void RedisLink::lost(const std::string& why) {
  if (m_stopped) return;
  const bool wasUp = m_up;
  m_up = false;
  m_subscribed = false;
  if (!m_loggedDown && m_handlers.log) {
    m_handlers.log("Redis at " + m_host + ":" + std::to_string(m_port) + " is not reachable (" + why +
                   "); trying again every second");
  }
  m_loggedDown = true;
  // Both connections go: the link is whole or down, never half.
  for (auto* slot : {&m_commands, &m_subscriber}) {
    if (*slot && (*slot)->context) {
      redisAsyncContext* context = (*slot)->context;
      (*slot)->context = nullptr;
      // Lets replies already due arrive before the context ends; new commands are refused since
      // m_up is false.
      redisAsyncDisconnect(context);
    }
  }
  retryLater();
  if (wasUp && m_handlers.down) m_handlers.down();
}

void RedisLink::retryLater() {
  if (m_stopped) return;
  // Setting the timer again cancels a wait still pending, whose handler then sees an error code.
  // Two losses in a row thus lead to one connect, a second after the later one.
  m_retry.expires_after(std::chrono::seconds(1));
  m_retry.async_wait([this](const asio::error_code& code) {
    if (code || m_stopped) return;
    // Connections hiredis has finished with are freed here, outside its calls.
    m_retired.remove_if([](const std::unique_ptr<Connection>& connection) { return connection->finished; });
    connect();
  });
}

// Called after either connection is made and after the subscription is confirmed, since their
// order is not fixed; the call that finds all three in place brings the link up.
void RedisLink::checkUp() {
  if (m_up || m_stopped) return;
  if (!m_commands || !m_commands->connected || !m_commands->context) return;
  if (!m_subscriber || !m_subscriber->connected || !m_subscriber->context || !m_subscribed) return;
  m_up = true;
  // A PING left from before the outage must not count against the new connection.
  m_pinging = false;
  if (m_loggedDown && m_handlers.log) m_handlers.log("Redis at " + m_host + ":" + std::to_string(m_port) + " is back");
  m_loggedDown = false;
  if (m_handlers.up) m_handlers.up();
}

// False means that nothing was sent and `reply` will not be called. True means queued: the answer
// comes later, or null if the connection ends first.
bool RedisLink::command(const std::vector<std::string>& args, Reply reply) {
  if (!m_up || !m_commands || !m_commands->context) return false;
  std::vector<const char*> argv;
  std::vector<size_t> lengths;
  argv.reserve(args.size());
  lengths.reserve(args.size());
  for (const auto& arg : args) {
    argv.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  // The callback lives on the heap until onReply deletes it. The argument pointers need to last
  // only for the call, as hiredis formats the command into its own buffer.
  auto* callback = new Reply(std::move(reply));
  if (redisAsyncCommandArgv(m_commands->context, onReply, callback, static_cast<int>(argv.size()), argv.data(),
                            lengths.data()) != REDIS_OK) {
    delete callback;
    return false;
  }
  return true;
}

void RedisLink::onReply(redisAsyncContext* context, void* reply, void* data) {
  auto* callback = static_cast<Reply*>(data);
  auto* connection = static_cast<Connection*>(context->data);
  const bool heard = connection && connection->link && !connection->link->m_stopped;
  // hiredis frees the reply after this returns, so a callback must copy what it wants to keep.
  if (heard && *callback) (*callback)(static_cast<const redisReply*>(reply));
  delete callback;
}

void RedisLink::onChannel(redisAsyncContext*, void* data, void* privdata) {
  auto& link = *static_cast<RedisLink*>(privdata);
  const auto* reply = static_cast<const redisReply*>(data);
  // hiredis passes null when the connection ends. Both kinds of answer handled here have three
  // elements: the kind, the channel, and a subscription count or the message body.
  if (!reply || link.m_stopped || reply->type != REDIS_REPLY_ARRAY || reply->elements != 3) return;
  const redisReply* kind = reply->element[0];
  const redisReply* body = reply->element[2];
  if (kind->type != REDIS_REPLY_STRING) return;
  const std::string what(kind->str, kind->len);
  if (what == "subscribe") {
    link.m_subscribed = true;
    link.checkUp();
  } else if (what == "message" && body->type == REDIS_REPLY_STRING && link.m_handlers.message) {
    link.m_handlers.message(std::string(body->str, body->len));
  }
}

}  // namespace vs
