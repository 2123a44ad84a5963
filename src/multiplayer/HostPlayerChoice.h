// The choice of the host player of a match, made by each device from both players' records
// once the opponent's record has arrived. The rule is symmetric, so the two devices reach
// opposite answers whenever the records or the participant ids differ.
#pragma once

#include <string>

struct HostChoiceRecord {
  int win = 0;
  int lose = 0;
  std::string parid;  // participant id in the room
};

// True when the local player hosts: the player with fewer wins hosts; on equal wins the one
// with more losses; then the one whose participant id sorts first.
bool chooseHostPlayer(const HostChoiceRecord& me, const HostChoiceRecord& opp);
