// A real PostgreSQL server for a test: a throw-away cluster in a temporary folder, started on a
// loopback port picked at start and stopped (and its folder removed) at the end. Run as root it
// gives the folder to the package's own system user and runs initdb and postgres as that user.
// A server that cannot start is a failed test: ok() is false and error() says why.
#pragma once

#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>
#include <fcntl.h>
#include <grp.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class PostgresServer {
 public:
  static constexpr const char* kBin = "/usr/lib/postgresql/15/bin";

  PostgresServer() {
    char pattern[] = "/tmp/velmstone-pg-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      m_error = "cannot make a temporary folder";
      return;
    }
    m_dir = pattern;
    if (geteuid() == 0) {
      const passwd* user = getpwnam("postgres");
      if (user == nullptr) {
        m_error = "no system user \"postgres\" (is Debian's postgresql package installed?)";
        return;
      }
      m_uid = user->pw_uid;
      m_gid = user->pw_gid;
      if (chown(m_dir.c_str(), m_uid, m_gid) != 0) {
        m_error = "cannot give " + m_dir + " to postgres";
        return;
      }
    }
    const int initdb = runAndWait({std::string(kBin) + "/initdb", "-D", m_dir + "/data", "-A", "trust", "-U",
                                   "velmstone", "-E", "UTF8", "--locale=C", "--no-sync"},
                                  m_dir + "/initdb.log");
    if (initdb != 0) {
      m_error = "initdb failed: " + readFile(m_dir + "/initdb.log");
      return;
    }
    // The port is free when picked; another process may take it before postgres binds it, so a
    // few picks are tried.
    for (int attempt = 0; attempt < 5 && m_pid <= 0; ++attempt) {
      m_port = freePort();
      if (!startServer()) m_port = 0;
    }
    if (m_pid <= 0 && m_error.empty()) m_error = "postgres did not start: " + readFile(m_dir + "/postgres.log");
  }

  ~PostgresServer() {
    stopServer();
    if (!m_dir.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(m_dir, ignored);
    }
  }
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  bool ok() const { return m_pid > 0; }
  const std::string& error() const { return m_error; }
  unsigned short port() const { return m_port; }
  // A URL of one database of the server (created when needed by createDatabase).
  std::string url(const std::string& database = "postgres") const {
    return "postgresql://velmstone@127.0.0.1:" + std::to_string(m_port) + "/" + database;
  }
  // A new empty database; false when it could not be made.
  bool createDatabase(const std::string& name) { return execute("CREATE DATABASE " + name); }
  bool execute(const std::string& sql, const std::string& database = "postgres") {
    PGconn* conn = PQconnectdb(url(database).c_str());
    bool done = PQstatus(conn) == CONNECTION_OK;
    if (done) {
      PGresult* result = PQexec(conn, sql.c_str());
      done = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
      if (!done) m_error = PQerrorMessage(conn);
      PQclear(result);
    }
    PQfinish(conn);
    return done;
  }

  // Stops the server (a fast shutdown) and waits for it to end.
  void stopServer() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGINT);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = 0;
  }
  // Starts it again on the same port and data.
  bool restartServer() {
    stopServer();
    return startServer();
  }

 private:
  static unsigned short freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    unsigned short port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
  }

  static std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Starts a program as the server's user with its output in `log`; its process id, or -1.
  pid_t spawn(const std::vector<std::string>& args, const std::string& log) const {
    // Everything the child needs is made before the fork: it only opens, switches user and execs.
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    if (m_uid != 0 && (setgroups(0, nullptr) != 0 || setgid(m_gid) != 0 || setuid(m_uid) != 0)) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }

  int runAndWait(const std::vector<std::string>& args, const std::string& log) const {
    const pid_t pid = spawn(args, log);
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Starts postgres on m_port and waits until it answers or ends; false when it ended.
  bool startServer() {
    if (m_port == 0) return false;
    m_pid = spawn({std::string(kBin) + "/postgres", "-D", m_dir + "/data", "-p", std::to_string(m_port), "-k", m_dir,
                   "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c", "synchronous_commit=off",
                   "-c", "full_page_writes=off"},
                  m_dir + "/postgres.log");
    if (m_pid < 0) return false;
    const std::string info = "host=127.0.0.1 port=" + std::to_string(m_port) + " user=velmstone dbname=postgres";
    // Polled until the server answers or its process ends: both are its own doing, so a slow
    // machine only makes this take longer. The bound is for a server that hangs.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < give_up) {
      if (PQping(info.c_str()) == PQPING_OK) return true;
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = 0;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_error = "postgres did not answer: " + readFile(m_dir + "/postgres.log");
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = 0;
    return false;
  }

  std::string m_dir;
  std::string m_error;
  uid_t m_uid = 0;
  gid_t m_gid = 0;
  unsigned short m_port = 0;
  pid_t m_pid = 0;
};
