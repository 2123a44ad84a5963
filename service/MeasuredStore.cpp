// Timing and counting the store's calls.
#include "MeasuredStore.h"

#include <chrono>

namespace vs {

// Wraps each call to the inner store in one timing and one failure check, then hands the result
// back unchanged. The overrides below pass two lambdas: one makes the call, the other judges its
// result. Latencies of all calls go into one shared measure and failures into one shared counter,
// so the figures do not tell the operations apart. The return type is deduced, so this definition
// has to stand before the methods that use it.
template <typename Call, typename Failed>
auto MeasuredStore::measure(Call&& call, Failed&& failed) {
  const auto start = std::chrono::steady_clock::now();
  auto result = call();
  // Observed before the result is judged, so failed calls count in the latency too. The value is
  // in seconds: 5 ms is recorded as 0.005.
  m_metrics.storeLatency.observe(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  if (failed(result)) ++m_metrics.storeErrors;
  return result;
}

ServiceStore::DeviceResult MeasuredStore::signInDevice(const std::string& device, const std::string& secret,
                                                       const std::string& name, PlayerRecord& out,
                                                       const std::function<bool()>& mayRegister) {
  // Only Failed counts as a store error; other results go to the caller uncounted.
  return measure([&] { return m_store->signInDevice(device, secret, name, out, mayRegister); },
                 [](DeviceResult result) { return result == DeviceResult::Failed; });
}

bool MeasuredStore::setScore(int64_t player, int64_t score) {
  return measure([&] { return m_store->setScore(player, score); }, [](bool ok) { return !ok; });
}

ServiceStore::AchievementResult MeasuredStore::unlockAchievement(int64_t player, const std::string& key,
                                                                 int64_t value, int maxKeys) {
  return measure([&] { return m_store->unlockAchievement(player, key, value, maxKeys); },
                 [](AchievementResult result) { return result == AchievementResult::Failed; });
}

bool MeasuredStore::setCloud(int64_t player, const CloudRecord& record) {
  return measure([&] { return m_store->setCloud(player, record); }, [](bool ok) { return !ok; });
}

// The reads cannot tell a failure from an empty answer: they are timed only.
std::optional<CloudRecord> MeasuredStore::cloud(int64_t player) {
  return measure([&] { return m_store->cloud(player); }, [](const auto&) { return false; });
}

std::vector<LeaderEntry> MeasuredStore::topScores(int count) {
  return measure([&] { return m_store->topScores(count); }, [](const auto&) { return false; });
}

std::optional<LeaderEntry> MeasuredStore::scoreOf(int64_t player) {
  return measure([&] { return m_store->scoreOf(player); }, [](const auto&) { return false; });
}

std::vector<AchievementEntry> MeasuredStore::achievements(int64_t player, int count) {
  return measure([&] { return m_store->achievements(player, count); }, [](const auto&) { return false; });
}

bool MeasuredStore::addMeeting(int64_t a, int64_t b, int keep) {
  return measure([&] { return m_store->addMeeting(a, b, keep); }, [](bool ok) { return !ok; });
}

// A whole batch is one observation and at most one error, however many meetings it holds.
bool MeasuredStore::addMeetings(const std::vector<std::pair<int64_t, int64_t>>& meetings, int keep) {
  return measure([&] { return m_store->addMeetings(meetings, keep); }, [](bool ok) { return !ok; });
}

std::vector<MetEntry> MeasuredStore::playersMet(int64_t player, int count) {
  return measure([&] { return m_store->playersMet(player, count); }, [](const auto&) { return false; });
}

std::optional<int64_t> MeasuredStore::playerKeyOf(const std::string& playerId) {
  return measure([&] { return m_store->playerKeyOf(playerId); }, [](const auto&) { return false; });
}

// A false answer raises the same error counter as a failed write, and the time of this check is
// mixed into the latency of the ordinary calls.
bool MeasuredStore::answers() {
  return measure([&] { return m_store->answers(); }, [](bool ok) { return !ok; });
}

}  // namespace vs
