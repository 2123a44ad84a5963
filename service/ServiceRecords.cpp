// Records: scores, achievements and the cloud copy of the match record, kept in the store.
#include "ServiceCore.h"

#include "ServiceRules.h"
#include "ServiceSession.h"
#include "ServiceStore.h"
#include "engine/files/JsonText.h"
#include "multiplayer/MatchMessages.h"

namespace vs {

void ServiceCore::storeFailed(Session& session, const std::string& what) {
  log(LogLevel::Warning, "could not store " + what + " for " + session.label());
  session.deliver(event("onerror", "1", "The service cannot keep records right now; try again later."));
}

bool ServiceCore::refuseWinClaim(Session& session, const std::string& command, const Json::Value& request) {
  // Only a player whose last match the two end reports settled as not won is checked: the
  // common case costs one look-up in memory and no read of the store.
  const std::optional<match::MatchVerdict> outcome = m_endReports.outcomeOf(session.playerKey, now());
  if (!outcome || *outcome == match::MatchVerdict::Won) return false;
  // Both requests carry the player's total of match wins, so a claim is a total above the one
  // the service holds. A refused total is not lost for good: the next accepted one carries it.
  int64_t claimed = 0;
  std::string what;
  std::optional<int64_t> held;
  if (command == "changeleaderboard_multiwin") {
    claimed = request["value"].asInt64();
    if (const auto score = m_store->scoreOf(session.playerKey)) held = score->score;
    what = "the leaderboard score";
  } else {
    const std::string key = request["value"].asString();
    bool forWins = false;
    for (const char* name : match::kMatchAchievementNames) forWins = forWins || key == name;
    if (!forWins) return false;
    claimed = request["subvalue"].asInt64();
    for (const AchievementEntry& entry : m_store->achievements(session.playerKey, kMaxAchievementKeys)) {
      if (entry.key == key) held = entry.value;
    }
    what = "the achievement \"" + key + "\"";
  }
  // Unlocking a win achievement claims a win whatever its value; a score claims by its rise.
  const bool raises = command == "changeleaderboard_multiwin" ? claimed > held.value_or(0) : !held || claimed > *held;
  if (!raises) return false;
  const char* result = *outcome == match::MatchVerdict::Drawn ? "drawn" : "lost";
  log(LogLevel::Warning, "refused a win claim from " + session.label() + ": its last match was " + result);
  session.deliver(event("onerror", "1",
                        std::string("Your last match was ") + result + " by both players' counts, so " + what +
                            " does not rise for it."));
  return true;
}

void ServiceCore::records(Session& session, const std::string& command, const Json::Value& request) {
  int64_t number = 0;
  if (command == "changeleaderboard_multiwin") {
    if (!isInteger(request["value"], 0, kMaxCount, number)) {
      session.deliver(event("onerror", "1", "\"changeleaderboard_multiwin\" needs a whole \"value\" from 0."));
      return;
    }
    if (refuseWinClaim(session, command, request)) return;
    if (!m_store->setScore(session.playerKey, number)) storeFailed(session, "a score");
  } else if (command == "unlockachivement") {
    const Json::Value& key = request["value"];
    if (!key.isString() || !plainId(key.asString(), 1, 64) || !isInteger(request["subvalue"], 0, kMaxCount, number)) {
      session.deliver(event("onerror", "1",
                            "\"unlockachivement\" needs a key \"value\" and a whole \"subvalue\" from 0."));
      return;
    }
    if (refuseWinClaim(session, command, request)) return;
    switch (m_store->unlockAchievement(session.playerKey, key.asString(), number, kMaxAchievementKeys)) {
      case ServiceStore::AchievementResult::Stored:
        break;
      case ServiceStore::AchievementResult::Full:
        session.deliver(event("onerror", "1",
                              "A player keeps at most " + std::to_string(kMaxAchievementKeys) +
                                  " achievements; \"" + key.asString() + "\" was not kept."));
        break;
      case ServiceStore::AchievementResult::Failed:
        storeFailed(session, "an achievement");
        break;
    }
  } else if (command == "changejavadata") {
    const Json::Value& text = request["value"];
    Json::Value record;
    ve::JsonLimits limits;
    limits.maxBytes = 4096;
    limits.maxDepth = 4;
    CloudRecord cloud;
    if (!text.isString() || !ve::parseJsonObject(text.asString(), record, limits) ||
        !isInteger(record.get("m_win", 0), 0, kMaxCount, cloud.win) ||
        !isInteger(record.get("m_draw", 0), 0, kMaxCount, cloud.draw) ||
        !isInteger(record.get("m_lose", 0), 0, kMaxCount, cloud.lose)) {
      session.deliver(event("onerror", "1",
                            "\"changejavadata\" needs a JSON text \"value\" with whole \"m_win\", \"m_draw\", "
                            "\"m_lose\" from 0."));
      return;
    }
    if (!m_store->setCloud(session.playerKey, cloud)) storeFailed(session, "a cloud record");
  }
}

void ServiceCore::sendLeaderboard(Session& session) {
  Json::Value list(Json::arrayValue);
  Json::Value payload(Json::objectValue);
  int rank = 0;
  bool mineListed = false;
  for (const LeaderEntry& entry : m_store->topScores(kLeaderboardSize)) {
    Json::Value row(Json::objectValue);
    row["rank"] = ++rank;
    row["name"] = entry.name;
    row["score"] = Json::Int64(entry.score);
    if (entry.player == session.playerKey) {
      row["me"] = true;
      mineListed = true;
    }
    list.append(row);
  }
  payload["leaderboard"] = list;
  // Outside the first ten, the player's own row comes apart so that the device can still mark it.
  if (!mineListed) {
    if (const std::optional<LeaderEntry> mine = m_store->scoreOf(session.playerKey)) {
      Json::Value row(Json::objectValue);
      row["rank"] = Json::Int64(mine->rank);
      row["name"] = mine->name;
      row["score"] = Json::Int64(mine->score);
      payload["mine"] = row;
    }
  }
  session.deliver(event("googleleaderboard", "0", write(payload)));
}

void ServiceCore::sendAchievements(Session& session) {
  Json::Value list(Json::arrayValue);
  for (const AchievementEntry& entry : m_store->achievements(session.playerKey, kMaxAchievementKeys)) {
    Json::Value row(Json::objectValue);
    row["key"] = entry.key;
    row["value"] = Json::Int64(entry.value);
    list.append(row);
  }
  Json::Value payload(Json::objectValue);
  payload["achievements"] = list;
  session.deliver(event("googleachivement", "0", write(payload)));
}

}  // namespace vs
