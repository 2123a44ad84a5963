// CatalogueServer: the more-games tests' HTTP server on 127.0.0.1. Each path answers with the
// status and body the test routes to it (404 for anything else); every request is counted per
// path.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "LoopbackHttpServer.h"

namespace moretest {

class CatalogueServer {
 public:
  int port() const { return m_server.port(); }
  std::string url(const std::string& path) const { return m_server.url(path); }

  void route(const std::string& path, int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[path] = {status, body};
  }
  int requestsFor(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counts[path];
  }
  int totalRequests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    int total = 0;
    for (const auto& [path, count] : m_counts) total += count;
    return total;
  }

 private:
  LoopbackHttpReply answer(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_counts[path];
    const auto it = m_routes.find(path);
    if (it == m_routes.end()) return {"404 Error", "", "not here", false};
    const int status = it->second.first;
    return {std::to_string(status) + (status == 200 ? " OK" : " Error"), "", it->second.second, false};
  }

  std::mutex m_mutex;
  std::map<std::string, std::pair<int, std::string>> m_routes;
  std::map<std::string, int> m_counts;
  // Last, so it stops (and stops calling answer) before the routes go.
  LoopbackHttpServer m_server{[this](const std::string& path, const std::string&) { return answer(path); }};
};

// The bytes of a PNG header of the given size: enough for the headless backend to load it.
inline std::string pngBytes(int width, int height) {
  std::string bytes = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (int value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((value >> shift) & 0xff));
  }
  bytes += std::string("\x08\x06\x00\x00\x00", 5) + std::string(4, '\0');
  return bytes;
}

}  // namespace moretest
