// The host player's choice from the two records.
#include "multiplayer/HostPlayerChoice.h"

bool chooseHostPlayer(const HostChoiceRecord& me, const HostChoiceRecord& opp) {
  if (opp.win < me.win) return false;
  if (me.win < opp.win) return true;
  if (opp.lose < me.lose) return true;
  if (me.lose < opp.lose) return false;
  // Byte by byte over the shorter id; where one id is the start of the other, the shorter
  // one sorts first, so that two different ids never make both sides guests. Equal ids give
  // no host.
  const std::string& a = me.parid;
  const std::string& b = opp.parid;
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}
