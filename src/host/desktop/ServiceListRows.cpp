// Reading the service's leaderboard, achievement, invite and invitation lists into rows.
#include "host/desktop/ServiceListRows.h"

#include <json/value.h>

#include <set>

#include "engine/files/JsonText.h"

namespace {
// Caps the rows read from "leaderboard" itself; the player's own row can still be added after
// them, so a caller may get eleven.
constexpr std::size_t kShownRows = 10;
constexpr std::size_t kMostNameBytes = 64;
constexpr std::size_t kMostInviteRows = 20;  // of each list
constexpr std::size_t kMostIdBytes = 64;
constexpr std::size_t kMostInvitations = 8;  // as many as the service keeps open for a player; they fit one screen

// A player id as the service makes them: 1..64 of [A-Za-z0-9_-].
bool plainPlayerId(const Json::Value& value) {
  // The type is tested first because asString() would also turn a number or a bool into text.
  if (!value.isString()) return false;
  const std::string id = value.asString();
  if (id.empty() || id.size() > kMostIdBytes) return false;
  for (const char c : id) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

bool readScore(const Json::Value& value, int64_t& score) {
  // jsoncpp also accepts a real with no fraction here, such as 5.0. On failure `score` keeps its
  // old value.
  if (!value.isInt64()) return false;
  score = value.asInt64();
  return true;
}

// A leaderboard entry with a text name and a whole score; false for anything else.
bool readRow(const Json::Value& value, LeaderboardRow& row) {
  // isObject() has to come first, since looking up a member by name in a string or number is an
  // error in jsoncpp. A missing member reads as null and fails its own type test.
  if (!value.isObject() || !value["name"].isString() || !readScore(value["score"], row.score)) return false;
  row.name = value["name"].asString().substr(0, kMostNameBytes);
  row.mine = value["me"].isBool() && value["me"].asBool();
  return true;
}
}  // namespace

std::vector<LeaderboardRow> leaderboardRows(const std::string& listText) {
  std::vector<LeaderboardRow> rows;
  Json::Value list;
  if (!ve::parseJsonObject(listText, list)) return rows;
  const Json::Value& entries = list["leaderboard"];
  if (entries.isArray()) {
    // The limit counts accepted rows, so a malformed entry is skipped without using up one of the
    // ten places.
    for (Json::ArrayIndex i = 0; i < entries.size() && rows.size() < kShownRows; ++i) {
      LeaderboardRow row;
      if (readRow(entries[i], row)) rows.push_back(std::move(row));
    }
  }
  // The service sends the best first; ranks are counted here so that equal scores share one.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Only neighbours are compared, so this relies on the order received. Scores 90, 80, 80, 70
    // get ranks 1, 2, 2, 4: a tie copies the rank above, and the next lower score goes back to its
    // position.
    rows[i].rank = i > 0 && rows[i].score == rows[i - 1].score ? rows[i - 1].rank : static_cast<int64_t>(i) + 1;
  }
  bool mineShown = false;
  for (const LeaderboardRow& row : rows) mineShown = mineShown || row.mine;
  LeaderboardRow mine;
  int64_t rank = 0;
  // The separate "mine" entry is used only when no listed row is the player's. readRow runs before
  // "rank" is looked up because it proves that "mine" is an object.
  if (!mineShown && readRow(list["mine"], mine) && readScore(list["mine"]["rank"], rank) && rank > 0) {
    mine.rank = rank;
    mine.mine = true;
    rows.push_back(std::move(mine));
  }
  return rows;
}

std::vector<InviteRow> inviteRows(const std::string& listText) {
  std::vector<InviteRow> rows;
  Json::Value list;
  if (!ve::parseJsonObject(listText, list)) return rows;
  std::set<std::string> listed;
  // "met" is read first, so a player present in both lists appears once, marked as met.
  for (const bool met : {true, false}) {
    const Json::Value& entries = list[met ? "met" : "online"];
    if (!entries.isArray()) continue;
    std::size_t taken = 0;
    for (Json::ArrayIndex i = 0; i < entries.size() && taken < kMostInviteRows; ++i) {
      const Json::Value& entry = entries[i];
      if (!entry.isObject() || !plainPlayerId(entry["id"]) || !entry["name"].isString()) continue;
      // Counted before the duplicate test: if 5 of the first 20 valid online entries were already
      // listed as met, 15 online rows are added.
      ++taken;
      if (!listed.insert(entry["id"].asString()).second) continue;
      rows.push_back({entry["id"].asString(), entry["name"].asString().substr(0, kMostNameBytes), met});
    }
  }
  return rows;
}

std::vector<InvitationRow> invitationRows(const std::string& listText) {
  std::vector<InvitationRow> rows;
  Json::Value list;
  if (!ve::parseJsonObject(listText, list) || !list["invitations"].isArray()) return rows;
  std::set<std::string> listed;
  for (const Json::Value& entry : list["invitations"]) {
    if (rows.size() >= kMostInvitations) break;
    int64_t seconds = 0;
    if (!entry.isObject() || !plainPlayerId(entry["id"]) || !entry["name"].isString() ||
        !readScore(entry["seconds"], seconds) || seconds < 0) {
      continue;
    }
    // The first entry for an inviter wins; a repeat does not count toward the limit.
    if (!listed.insert(entry["id"].asString()).second) continue;
    rows.push_back({entry["id"].asString(), entry["name"].asString().substr(0, kMostNameBytes), seconds});
  }
  return rows;
}

std::string agoText(int64_t seconds, const std::function<std::string(const std::string&)>& lookup) {
  constexpr int64_t kMinute = 60, kHour = 60 * kMinute;
  // 59 seconds or less, negatives included, needs no number.
  if (seconds < kMinute) return lookup("svc_agenow");
  const bool hours = seconds >= kHour;
  std::string text = lookup(hours ? "svc_agehours" : "svc_agemin");
  const std::size_t mark = text.find("%s");
  // Division rounds down: 3599 gives 59 minutes, 7199 gives 1 hour. A text without the mark is
  // returned unchanged.
  if (mark != std::string::npos) text.replace(mark, 2, std::to_string(hours ? seconds / kHour : seconds / kMinute));
  return text;
}

const std::vector<std::string>& knownAchievementKeys() {
  // This order is also the order of the rows on screen.
  static const std::vector<std::string> kKeys = {
      "achievement1st_multiplayer_win", "achievement3st_multiplayer_win", "achievement10st_multiplayer_win",
      "achievement100st_multiplayer_win", "achievement1000st_multiplayer_win"};
  return kKeys;
}

std::vector<AchievementRow> achievementRows(const std::string& listText,
                                            const std::function<std::string(const std::string&)>& lookup) {
  std::set<std::string> unlocked;
  Json::Value list;
  // Unreadable text leaves the set empty, so the achievements are still listed, all locked.
  if (ve::parseJsonObject(listText, list) && list["achievements"].isArray()) {
    for (const Json::Value& entry : list["achievements"]) {
      if (entry.isObject() && entry["key"].isString()) unlocked.insert(entry["key"].asString());
    }
  }
  std::vector<AchievementRow> rows;
  // Rows come from the known keys, not from the answer, so an unknown key sent by the service adds
  // nothing.
  for (const std::string& key : knownAchievementKeys()) {
    AchievementRow row;
    row.key = key;
    row.name = lookup(key + "_name");
    row.description = lookup(key + "_desc");
    if (row.name.empty()) continue;  // never a raw key on screen
    row.unlocked = unlocked.count(key) != 0;
    rows.push_back(std::move(row));
  }
  return rows;
}
