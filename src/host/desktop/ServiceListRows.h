// The rows of the game service's lists as the desktop host's screens show them, read
// defensively from the service's JSON text: anything malformed is skipped, never trusted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct LeaderboardRow {
  int64_t rank = 0;   // players with the same score share the rank of the first of them
  std::string name;   // untrusted text: drawn, never interpreted
  int64_t score = 0;
  bool mine = false;  // this player's row
};

struct AchievementRow {
  std::string key;
  std::string name;         // from the string tables; the key only when the tables lack it
  std::string description;  // one line, from the string tables
  bool unlocked = false;
};

struct InviteRow {
  std::string id;    // the player id the service listed, sent back as the invitation's target
  std::string name;  // untrusted text: drawn, never interpreted
  bool met = false;  // played with this player before
};

// The players met before, then those online now that were not met, each list cut to its first
// twenty; rows without a plain id or a text name are skipped.
std::vector<InviteRow> inviteRows(const std::string& listText);

struct InvitationRow {
  std::string id;       // the inviter's player id, sent back to take or decline the invitation
  std::string name;     // untrusted text: drawn, never interpreted
  int64_t seconds = 0;  // since the invitation was made
};

// The open invitations the service listed, newest first as sent, at most eight; rows without
// a plain id, a text name or a whole number of seconds from 0 are skipped.
std::vector<InvitationRow> invitationRows(const std::string& listText);

// How long ago, in words from the string tables (`lookup` by key): "just now" under a minute,
// then whole minutes, then whole hours.
std::string agoText(int64_t seconds, const std::function<std::string(const std::string&)>& lookup);

// The first ten rows, ranked by score with ties sharing a rank, and this player's row (marked
// "me" by the service, or sent apart as "mine" when it lies outside the first ten) last.
std::vector<LeaderboardRow> leaderboardRows(const std::string& listText);

// Every achievement the game knows, in order, each marked unlocked when the service's list
// names it. `lookup` gives a string table text by key (empty when missing).
std::vector<AchievementRow> achievementRows(const std::string& listText,
                                            const std::function<std::string(const std::string&)>& lookup);

// Every achievement key the game can unlock, in order.
const std::vector<std::string>& knownAchievementKeys();
