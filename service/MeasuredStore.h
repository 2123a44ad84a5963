// A store that times every call of the store it wraps and counts the failed ones, for the
// metrics page.
#pragma once

#include <memory>

#include "ServiceMetrics.h"
#include "ServiceStore.h"

namespace vs {

class MeasuredStore : public ServiceStore {
 public:
  MeasuredStore(std::unique_ptr<ServiceStore> store, ServiceMetrics& metrics)
      : m_store(std::move(store)), m_metrics(metrics) {}

  DeviceResult signInDevice(const std::string& device, const std::string& secret, const std::string& name,
                            PlayerRecord& out, const std::function<bool()>& mayRegister = {}) override;
  bool setScore(int64_t player, int64_t score) override;
  AchievementResult unlockAchievement(int64_t player, const std::string& key, int64_t value, int maxKeys) override;
  bool setCloud(int64_t player, const CloudRecord& record) override;
  std::optional<CloudRecord> cloud(int64_t player) override;
  std::vector<LeaderEntry> topScores(int count) override;
  std::optional<LeaderEntry> scoreOf(int64_t player) override;
  std::vector<AchievementEntry> achievements(int64_t player, int count) override;
  bool addMeeting(int64_t a, int64_t b, int keep) override;
  bool addMeetings(const std::vector<std::pair<int64_t, int64_t>>& meetings, int keep) override;
  std::vector<MetEntry> playersMet(int64_t player, int count) override;
  std::optional<int64_t> playerKeyOf(const std::string& playerId) override;
  bool answers() override;

 private:
  // Runs one call, timed; `failed` tells from its result whether it failed.
  template <typename Call, typename Failed>
  auto measure(Call&& call, Failed&& failed);

  std::unique_ptr<ServiceStore> m_store;
  ServiceMetrics& m_metrics;
};

}  // namespace vs
