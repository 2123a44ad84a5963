// The link to the Redis server the processes of one game share: two hiredis connections driven
// by the service's own Asio loop (one for commands, one subscribed to this process's channel),
// connected again every second while Redis is away. A server that stops answering (a PING
// without its reply for kAnswerSeconds) counts as away too, as does one that closes. Everything here runs on the service's
// thread; replies and channel messages arrive as callbacks on it.
#pragma once

#include <asio.hpp>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

struct redisAsyncContext;
struct redisReply;

namespace vs {

class RedisLink {
 public:
  // A command's reply; null when the link went away before it came.
  using Reply = std::function<void(const redisReply*)>;

  struct Handlers {
    std::function<void()> up;    // both connections ready and the channel subscribed
    std::function<void()> down;  // a connection was lost (replies still due were given null)
    std::function<void(const std::string&)> message;  // one message on the subscribed channel
    std::function<void(const std::string&)> log;      // warnings
  };

  // `name`: how both connections show in Redis's client list.
  RedisLink(asio::io_context& io, std::string host, unsigned short port, std::string channel, std::string name,
            Handlers handlers);
  ~RedisLink();
  RedisLink(const RedisLink&) = delete;
  RedisLink& operator=(const RedisLink&) = delete;

  void start();
  // Closes both connections; no handler is called after this.
  void stop();
  bool up() const { return m_up; }
  // Sends one command (its arguments as they are, binary-safe); false when the link is down.
  bool command(const std::vector<std::string>& args, Reply reply = {});

 private:
  struct Connection {
    RedisLink* link = nullptr;
    redisAsyncContext* context = nullptr;  // null once hiredis is done with it or it was given up
    bool subscriber = false;
    bool connected = false;
    bool finished = false;  // hiredis will not call back for it again
  };
  void connect();
  void connectOne(std::unique_ptr<Connection>& slot, bool subscriber);
  void lost(const std::string& why);
  void retryLater();
  void checkUp();
  void watch();
  // Gives both connections up at once (their replies still due get null).
  void drop(const std::string& why);
  static void onConnect(const redisAsyncContext* context, int status);
  static void onDisconnect(const redisAsyncContext* context, int status);
  static void onReply(redisAsyncContext* context, void* reply, void* data);
  static void onChannel(redisAsyncContext* context, void* reply, void* data);

  asio::io_context& m_io;
  std::string m_host;
  unsigned short m_port;
  std::string m_channel;
  std::string m_name;
  Handlers m_handlers;
  std::unique_ptr<Connection> m_commands;
  std::unique_ptr<Connection> m_subscriber;
  // Connections that ended: freed on a later turn of the loop, never inside hiredis's own call.
  std::list<std::unique_ptr<Connection>> m_retired;
  asio::steady_timer m_retry;
  asio::steady_timer m_watch;
  bool m_pinging = false;
  std::chrono::steady_clock::time_point m_pingSent{};
  bool m_up = false;
  bool m_stopped = false;
  bool m_subscribed = false;
  bool m_loggedDown = false;
};

}  // namespace vs
