// One blocking HTTP GET on loopback for the metrics tests; the whole answer, empty when the
// connection failed. Every wait is bounded by the socket's time limits.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>

struct HttpAnswer {
  int status = 0;
  std::string body;
};

inline HttpAnswer httpGet(unsigned short port, const std::string& path) {
  HttpAnswer answer;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  timeval limit{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return answer;
  }
  const std::string request = "GET " + path + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string all;
  char chunk[4096];
  for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) all.append(chunk, static_cast<std::size_t>(n));
  ::close(fd);
  if (all.rfind("HTTP/1.1 ", 0) == 0) answer.status = std::atoi(all.c_str() + 9);
  const std::size_t body = all.find("\r\n\r\n");
  if (body != std::string::npos) answer.body = all.substr(body + 4);
  return answer;
}

// The value of one sample line ("name" or "name{labels}") of a metrics page; -1 when absent.
inline double sample(const std::string& page, const std::string& name) {
  const std::string key = "\n" + name + " ";
  const std::size_t at = ("\n" + page).find(key);
  if (at == std::string::npos) return -1;
  return std::atof(page.c_str() + at + key.size() - 1);
}
