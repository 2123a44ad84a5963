// The game service's public face over its rules.
#include "GameService.h"

#include "ServiceCore.h"

namespace vs {

// Holds the configuration and, while started, one core that does the work; the calls are passed on
// to it. Without a core the getters answer 0 or false and drain() does nothing, so its callback
// never comes. After stop() a new start() builds a fresh core from the same configuration.
GameService::GameService(ServiceConfig config) : m_config(std::move(config)) {}

GameService::~GameService() { stop(); }

bool GameService::start(std::string& error) {
  if (m_core) {
    error = "already running";
    return false;
  }
  // Kept local until it has started, so a failed start leaves m_core null and start() can be tried
  // again.
  auto core = std::make_unique<ServiceCore>(m_config);
  if (!core->start(error)) return false;
  m_core = std::move(core);
  return true;
}

void GameService::stop() {
  if (!m_core) return;
  m_core->stop();
  m_core.reset();
}

void GameService::drain(double seconds, std::function<void(std::size_t)> drained) {
  if (m_core) m_core->drain(seconds, std::move(drained));
}

bool GameService::running() const { return m_core != nullptr && m_core->running(); }

unsigned short GameService::port() const { return m_core ? m_core->port() : 0; }

std::size_t GameService::handledCount(const std::string& command) const {
  return m_core ? m_core->handledCount(command) : 0;
}

unsigned short GameService::metricsPort() const { return m_core ? m_core->metricsPort() : 0; }

std::size_t GameService::queuedBytes() const { return m_core ? m_core->queuedBytes() : 0; }

}  // namespace vs
