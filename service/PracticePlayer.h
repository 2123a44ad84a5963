// PracticePlayer: the service's own opponent for a player left alone in the auto-match queue.
// It sits in a room like a device and speaks the devices' match messages: it exchanges
// records ("sendsavedata", flagged with "practice": true and the country "com"), chooses the
// starting player by the devices' rule, runs the start handshake from either side, plays each
// map's shortest solution from the game's solver at the configured pace with the odd wasted
// move (a block pushed one cell and back), answers pings and move reports, sends pings, ends
// the match after the third map or when its allowance is used (whether or not it could play:
// a map it cannot read or solve leaves it waiting for the clock), and agrees to rematches.
#pragma once

#include <memory>
#include <random>

#include "ServiceCore.h"
#include "puzzle/StageFile.h"
#include "puzzle/StageSolver.h"

namespace vs {

class PracticePlayer : public Member {
 public:
  static constexpr const char* kName = "Practice Bot";
  static constexpr double kWasteChance = 0.12;
  static constexpr double kPingSeconds = 5.0;

  // Null when the level-0 stage file cannot be read.
  static std::shared_ptr<PracticePlayer> create(ServiceCore& core);
  explicit PracticePlayer(ServiceCore& core);

  void deliver(const Json::Value& event) override;
  bool isPractice() const override { return true; }
  std::string label() const override { return "practice player"; }
  // The other member sent "gamestart": its match screen is up.
  void partnerStarted();
  // Stops every timer; the player never acts again.
  void stop();

 private:
  enum class Phase { Lobby, Handshake, Playing, Ended };

  void onPeerMessage(const Json::Value& message);
  void send(const Json::Value& message);
  void sendRecord();
  void decideHost();
  void sendInit();
  void startPlaying();
  bool loadMap(int slot);
  std::string mapData() const;
  std::string partnerId() const;  // the player id of the other member
  // The clock of the allowance: it runs while a board is in play; once the allowance is
  // used, its own timer ends the match.
  void startClock();
  void stopClock();
  void scheduleMove(double seconds);
  void move();
  void reportMove(int block);
  void endMatch(bool oppGaveUp = false);
  void schedulePing();
  void rematchIfAgreed();
  void after(double seconds, std::function<void()> action);
  double pace();
  double pause() const;
  double playedSeconds() const;

  ServiceCore& m_core;
  std::string m_assetsDir;
  asio::steady_timer m_timer;
  asio::steady_timer m_pingTimer;
  asio::steady_timer m_limitTimer;
  std::mt19937 m_random;
  bool m_stopped = false;
  bool m_pinging = false;
  bool m_mapLimitLogged = false;

  // Records and roles.
  int64_t m_win = 0, m_draw = 0, m_lose = 0;
  int64_t m_oppWin = 0, m_oppLose = 0;
  std::string m_oppParid;
  bool m_haveOppRecord = false;
  bool m_partnerStarted = false;
  bool m_hostDecided = false;
  bool m_host = false;

  // The match.
  Phase m_phase = Phase::Lobby;
  int32_t m_maps[3] = {0, 0, 0};
  int m_mapIdx = 0;
  int32_t m_moves[3] = {0, 0, 0};
  int m_oppMapIdx = 0;
  int32_t m_oppMoves[3] = {0, 0, 0};
  std::unique_ptr<StageSolver> m_solver;
  int m_step = 0;
  int m_solutionLength = 0;
  int m_wasteBlock = -1;      // block to push back after a wasted move
  int m_wasteDirection = 0;   // the direction that brings it back
  bool m_myRetry = false;
  bool m_oppRetry = false;
  double m_playedBefore = 0;  // seconds of the allowance used before the current stretch
  bool m_clockRunning = false;
  uint64_t m_clockStretch = 0;  // counts the clock's starts and stops
  std::chrono::steady_clock::time_point m_clockSince;
};

}  // namespace vs
