// The practice player.
#include "PracticePlayer.h"

#include <algorithm>
#include <filesystem>

#include "engine/files/JsonText.h"
#include "multiplayer/HostPlayerChoice.h"
#include "multiplayer/MatchMessages.h"
#include "multiplayer/PayloadMembers.h"

#ifndef VELMSTONE_SERVICE_ASSETS
#define VELMSTONE_SERVICE_ASSETS "assets"
#endif

namespace vs {
namespace {

using match::MatchCommand;

// A count the other side reports, read with the devices' defaults and kept within reason.
int reportedCount(const Json::Value& message, const char* name, int high) {
  // Values outside the range are pulled to its ends: with a high of 3, a reported 7 counts as 3
  // and -2 as 0.
  return std::clamp(payloadInt(message, name), 0, high);
}

std::string assetsRoot(const std::string& configured) {
  return configured.empty() ? std::string(VELMSTONE_SERVICE_ASSETS) : configured;
}

}  // namespace

// The stage file is read here only to prove it is there. loadMap() reads it again for each map
// from the folder kept in m_assetsDir.
std::shared_ptr<PracticePlayer> PracticePlayer::create(ServiceCore& core) {
  const std::string root = assetsRoot(core.config().assetsDir);
  DirectoryFileSource source(root);
  if (source.readAll(stageFilePath(0)).empty()) return nullptr;
  auto player = std::make_shared<PracticePlayer>(core);
  player->m_assetsDir = root;
  return player;
}

PracticePlayer::PracticePlayer(ServiceCore& core)
    : Member(core.io()), m_core(core), m_timer(core.io()), m_pingTimer(core.io()), m_limitTimer(core.io()),
      m_random(std::random_device{}()) {
  name = kName;
  playerId = "practice";
}

// A cancel cannot call back a handler that is already queued, so m_stopped is set as well and the
// timer handlers test it before acting.
void PracticePlayer::stop() {
  m_stopped = true;
  m_timer.cancel();
  m_pingTimer.cancel();
  m_limitTimer.cancel();
}

// All actions share m_timer, and setting its expiry cancels a wait still pending, so a new action
// replaces the one before it. The handler holds only a weak pointer and locks it while the action
// runs, which keeps the plain "this" captured by the actions valid.
void PracticePlayer::after(double seconds, std::function<void()> action) {
  if (m_stopped) return;
  m_timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(std::max(0.0, seconds))));
  std::weak_ptr<Member> weak = weak_from_this();
  m_timer.async_wait([weak, action = std::move(action)](const asio::error_code& code) {
    if (code) return;
    const auto self = weak.lock();
    if (!self || static_cast<PracticePlayer&>(*self).m_stopped) return;
    action();
  });
}

double PracticePlayer::pace() {
  const ServiceConfig& config = m_core.config();
  // The distribution needs its upper bound to be no lower than its lower one. With a minimum of 3
  // and a maximum of 1 both bounds become 3.
  std::uniform_real_distribution<double> spread(config.practiceMinMoveSeconds,
                                                std::max(config.practiceMinMoveSeconds, config.practiceMaxMoveSeconds));
  return spread(m_random);
}

// The pauses of the opening and of a map change, as long as a device's, or shorter at a
// faster pace.
double PracticePlayer::pause() const { return std::min(2.0, m_core.config().practiceMaxMoveSeconds); }

void PracticePlayer::startClock() {
  if (m_stopped) return;
  m_clockRunning = true;
  m_clockSince = std::chrono::steady_clock::now();
  // Only the unused part of the allowance is armed: with 300 seconds allowed and 120 already
  // played, the timer runs for 180.
  const double left = std::max(0.0, m_core.config().practiceMatchSeconds - m_playedBefore);
  m_limitTimer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(left)));
  // A cancel cannot recall a wait that has already expired, so a stale one is told apart by
  // the stretch it was armed for.
  const uint64_t stretch = ++m_clockStretch;
  std::weak_ptr<Member> weak = weak_from_this();
  m_limitTimer.async_wait([weak, stretch](const asio::error_code& code) {
    if (code) return;
    const auto self = weak.lock();
    if (!self) return;
    auto& player = static_cast<PracticePlayer&>(*self);
    if (!player.m_stopped && player.m_clockRunning && player.m_clockStretch == stretch) player.endMatch();
  });
}

void PracticePlayer::stopClock() {
  // The total has to be taken while m_clockRunning is still true, or the current stretch would be
  // lost. Stopping a clock that already stands leaves the total as it was.
  m_playedBefore = playedSeconds();
  m_clockRunning = false;
  ++m_clockStretch;
  m_limitTimer.cancel();
}

double PracticePlayer::playedSeconds() const {
  double played = m_playedBefore;
  if (m_clockRunning) played += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_clockSince).count();
  return played;
}

void PracticePlayer::send(const Json::Value& message) {
  if (!m_stopped) m_core.relay(*this, match::styledText(message));
}

// Sent when the room announces the opponent and again after each match. Draws are counted in
// m_draw but are not part of the message.
void PracticePlayer::sendRecord() {
  Json::Value record = match::commandMessage(MatchCommand::SendSaveData);
  record["win"] = Json::Int64(m_win);
  record["lose"] = Json::Int64(m_lose);
  record["ver"] = 0;
  record["country"] = kPracticeCountry;
  record["practice"] = true;
  send(record);
}

void PracticePlayer::deliver(const Json::Value& event) {
  if (m_stopped) return;
  const std::string command = event["command"].asString();
  // The event carries the peer's message as text inside "ret_msg", so it is parsed a second time
  // here, under its own size and depth limits. Whatever does not parse is dropped without an
  // answer.
  Json::Value payload;
  ve::JsonLimits limits;
  limits.maxBytes = kMaxLineBytes;
  limits.maxDepth = 16;
  if (!event["ret_msg"].isString() || !ve::parseJsonObject(event["ret_msg"].asString(), payload, limits)) return;
  if (command == "onsetdata") {
    const std::string what = payloadText(payload, "setdatacom");
    if (what == "setopp") sendRecord();
    if (what == "oppout") stop();
    return;
  }
  if (command == "onmessage") onPeerMessage(payload);
}

void PracticePlayer::partnerStarted() {
  m_partnerStarted = true;
  // The start needs two things that may come in either order: the partner's screen and the choice
  // of the starting side. Whichever comes second schedules sendInit(); the other half of this test
  // is in onPeerMessage(), at the first record.
  if (m_hostDecided && m_host && m_phase == Phase::Lobby) after(1.0, [this] { sendInit(); });
}

// Who starts is the devices' own rule, so both sides of the room reach opposite answers.
void PracticePlayer::decideHost() {
  // The choice uses what m_oppParid holds at this moment, so the other side's SendMyData must come
  // before its first record for its parid to count.
  const HostChoiceRecord me{static_cast<int>(m_win), static_cast<int>(m_lose), parid};
  const HostChoiceRecord opp{static_cast<int>(m_oppWin), static_cast<int>(m_oppLose), m_oppParid};
  m_host = chooseHostPlayer(me, opp);
  m_hostDecided = true;
}

void PracticePlayer::onPeerMessage(const Json::Value& message) {
  const MatchCommand command = match::commandFor(payloadText(message, "command"));
  if (command == MatchCommand::Ping) {
    send(match::commandMessage(MatchCommand::PingAck));
  } else if (command == MatchCommand::SendMyData) {
    m_oppParid = payloadText(message, "parid");
  } else if (command == MatchCommand::SendSaveData) {
    m_oppWin = reportedCount(message, "win", 1000000000);
    m_oppLose = reportedCount(message, "lose", 1000000000);
    // Only the first record decides who starts. Later ones, such as those sent after a match, just
    // update the counts, so the roles stay the same through rematches.
    if (!m_haveOppRecord) {
      m_haveOppRecord = true;
      decideHost();
      if (m_host && m_partnerStarted && m_phase == Phase::Lobby) after(1.0, [this] { sendInit(); });
    }
  } else if (command == MatchCommand::Init) {
    // An Init during play is ignored, so a repeated one cannot restart a running match. Ended is
    // accepted because the other side may begin the rematch before this side has returned to the
    // lobby.
    if (m_phase != Phase::Lobby && m_phase != Phase::Handshake && m_phase != Phase::Ended) return;
    for (int k = 0; k < 3; ++k) m_maps[k] = reportedCount(message, ("map" + std::to_string(k + 1)).c_str(), 100000);
    m_mapIdx = m_oppMapIdx = 0;
    loadMap(0);
    // mapData() describes the board in m_solver, so the answer can be built only after loadMap(0).
    send(match::initMessage(true, m_maps, mapData()));
    startPlaying();
  } else if (command == MatchCommand::InitAck) {
    // Only a starter still waiting in the handshake reacts, so a second InitAck cannot reset a
    // match in play.
    if (m_phase == Phase::Handshake && m_host) startPlaying();
  } else if (command == MatchCommand::TurnEnd) {
    // The other side's progress runs from 0 to 3 while m_oppMoves has three entries, hence
    // mapSlot() for the index.
    const int solved = reportedCount(message, "or", 3);
    m_oppMapIdx = solved;
    m_oppMoves[match::mapSlot(solved)] = reportedCount(message, "cn", 100000);
    send(match::commandMessage(MatchCommand::TurnEndAck));
  } else if (command == MatchCommand::End || command == MatchCommand::TimeOver) {
    if (m_phase == Phase::Playing) {
      // A TimeOver brings no result, so the progress from the last TurnEnd stands.
      if (command == MatchCommand::End) m_oppMapIdx = reportedCount(message, "result", 3);
      endMatch();
    }
  } else if (command == MatchCommand::GiveUp) {
    if (m_phase == Phase::Playing) endMatch(true);
  } else if (command == MatchCommand::Retry) {
    // The wish is remembered even if this side is still playing; endMatch() then takes it up.
    m_oppRetry = true;
    rematchIfAgreed();
  }
}

void PracticePlayer::sendInit() {
  match::chooseMaps(static_cast<uint32_t>(m_random()), m_maps);
  m_mapIdx = m_oppMapIdx = 0;
  loadMap(0);
  // Play does not begin here: the phase waits in Handshake until InitAck arrives.
  m_phase = Phase::Handshake;
  send(match::initMessage(false, m_maps, mapData()));
}

bool PracticePlayer::loadMap(int slot) {
  m_solver = std::make_unique<StageSolver>();
  m_step = 0;
  m_solutionLength = 0;
  m_wasteBlock = -1;
  // Reading and solving a map is the costliest work of the service's thread, so each player
  // gets a bounded number a minute however often it starts and ends matches; a map past it is
  // played like one it cannot read.
  if (!m_core.practiceMapAllowed(partnerId())) {
    if (!m_mapLimitLogged) {
      m_core.log(LogLevel::Warning, "the practice player prepares no more maps this minute for player " + partnerId());
    }
    m_mapLimitLogged = true;
    return false;
  }
  DirectoryFileSource source(m_assetsDir);
  StageData data;
  if (readStageRecord(source, 0, m_maps[slot], data) != StageReadResult::Ok) {
    m_core.log(LogLevel::Warning, "the practice player cannot read map " + std::to_string(m_maps[slot]));
    return false;
  }
  m_solver->ReadInput(&data);
  m_solver->ReadInputInit();
  m_solver->Solve();
  m_solutionLength = static_cast<int>(m_solver->solutionPath.size()) - 1;
  return m_solutionLength > 0;
}

std::string PracticePlayer::partnerId() const {
  if (room) {
    for (const auto& weak : room->members) {
      const auto member = weak.lock();
      if (member && member.get() != this) return member->playerId;
    }
  }
  return std::string();
}

std::string PracticePlayer::mapData() const {
  return match::buildMapData(m_solver ? m_solver->pieces : nullptr, m_solver ? m_solver->pieceCount : 0);
}

void PracticePlayer::startPlaying() {
  m_phase = Phase::Playing;
  m_myRetry = m_oppRetry = false;
  for (int k = 0; k < 3; ++k) m_moves[k] = m_oppMoves[k] = 0;
  // stopClock() writes the time played into m_playedBefore, so the reset to zero has to follow it,
  // or a rematch would start with part of its allowance used.
  stopClock();
  m_playedBefore = 0;
  // The ping chain renews itself until stop() and outlives a match, so a rematch must not start a
  // second one.
  if (!m_pinging) {
    m_pinging = true;
    schedulePing();
  }
  // The opening runs on both sides before the clocks start.
  after(pause(), [this] {
    startClock();
    scheduleMove(pace());
  });
}

void PracticePlayer::schedulePing() {
  // Pings have their own timer because after() would otherwise cancel them with every scheduled
  // move.
  m_pingTimer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(kPingSeconds)));
  std::weak_ptr<Member> weak = weak_from_this();
  m_pingTimer.async_wait([weak](const asio::error_code& code) {
    if (code) return;
    const auto self = weak.lock();
    if (!self) return;
    auto& player = static_cast<PracticePlayer&>(*self);
    if (player.m_stopped) return;
    player.send(match::commandMessage(MatchCommand::Ping));
    player.schedulePing();
  });
}

void PracticePlayer::scheduleMove(double seconds) {
  after(seconds, [this] { move(); });
}

void PracticePlayer::reportMove(int block) {
  const Piece& piece = m_solver->pieces[block];
  // Callers raise the move count first, so the reported number includes this move.
  send(match::turnEndMessage(0, 0, piece.index, piece.row, piece.col, m_mapIdx, m_moves[match::mapSlot(m_mapIdx)],
                             std::string()));
}

// Makes one move per call and then schedules the next. Where it returns without scheduling, either
// the match has ended or the clock is left to end it.
void PracticePlayer::move() {
  if (m_phase != Phase::Playing || !m_solver) return;
  if (playedSeconds() >= m_core.config().practiceMatchSeconds) {
    endMatch();
    return;
  }
  // A map it cannot read or solve: nothing to play, the clock ends the match.
  if (m_solutionLength <= 0) return;
  StageSolver& solver = *m_solver;
  const int slot = match::mapSlot(m_mapIdx);
  // A wasted move is taken back before anything else, because the next solution step expects the
  // board exactly as step m_step left it. Both pushes count, so a detour costs two moves.
  if (m_wasteBlock >= 0) {
    const int block = m_wasteBlock;
    m_wasteBlock = -1;
    if (solver.moveBlock(block, m_wasteDirection, 1)) {
      ++m_moves[slot];
      reportMove(block);
    }
    scheduleMove(pace());
    return;
  }
  std::bernoulli_distribution waste(kWasteChance);
  // With m_step at 0 no move is wasted, so each map opens with a step of its solution. Block 0 is
  // never among the choices.
  if (m_step > 0 && waste(m_random)) {
    std::vector<std::pair<int, int>> choices;  // block, direction
    for (int i = 1; i < solver.pieceCount; ++i) {
      if (solver.canMoveUp(i, 1)) choices.emplace_back(i, MOVE_UP);
      if (solver.canMoveDown(i, 1)) choices.emplace_back(i, MOVE_DOWN);
      if (solver.canMoveLeft(i, 1)) choices.emplace_back(i, MOVE_LEFT);
      if (solver.canMoveRight(i, 1)) choices.emplace_back(i, MOVE_RIGHT);
    }
    if (!choices.empty()) {
      const auto [block, direction] = choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(m_random)];
      // Indexed by the direction just moved, so the table relies on MOVE_UP, MOVE_DOWN, MOVE_LEFT
      // and MOVE_RIGHT being 0 to 3 in that order.
      static const int kOpposite[4] = {MOVE_DOWN, MOVE_UP, MOVE_RIGHT, MOVE_LEFT};
      if (solver.moveBlock(block, direction, 1)) {
        m_wasteBlock = block;
        m_wasteDirection = kOpposite[direction];
        ++m_moves[slot];
        reportMove(block);
        scheduleMove(pace());
        return;
      }
    }
  }
  int block = 0, rowBefore = 0, rowAfter = 0, colBefore = 0, colAfter = 0;
  if (!solver.getTutorInfo(m_step, block, rowBefore, rowAfter, colBefore, colAfter)) return;  // no step: the clock ends it
  // A step moves one block along one axis, so one of the two differences is zero and their sum is
  // the distance. Going from row 4 to row 2 in the same column gives MOVE_UP and 2.
  const int direction = rowAfter < rowBefore ? MOVE_UP
                        : rowAfter > rowBefore ? MOVE_DOWN
                        : colAfter < colBefore ? MOVE_LEFT
                                               : MOVE_RIGHT;
  const int distance = std::abs(rowAfter - rowBefore) + std::abs(colAfter - colBefore);
  if (!solver.moveBlock(block, direction, distance)) {
    // If the board refuses the move, it is set straight to the position after this step. The piece
    // data must be refreshed as well, since reportMove() reads the block's row and column from it.
    const BoardProfile next = solver.solutionPath[m_step + 1];
    solver.setBoardByProfile(&next);
    solver.refreshPieceInfo();
  }
  ++m_step;
  ++m_moves[slot];
  reportMove(block);
  if (m_step < m_solutionLength && !solver.IsSolved()) {
    scheduleMove(pace());
    return;
  }
  if (m_mapIdx >= 2) {
    // From here m_mapIdx is the number of solved maps, not an index; 3 means all of them, and
    // decideResult() receives it as such.
    m_mapIdx = 3;
    send(match::endMessage(m_mapIdx));
    endMatch();
    return;
  }
  ++m_mapIdx;
  // The clock stands while the solved board leaves and the next one comes.
  stopClock();
  after(pause(), [this] {
    // The new map is loaded before the message is built, so that mapData() carries the next board
    // and not the solved one.
    loadMap(m_mapIdx);
    send(match::turnEndMessage(0, 1, 0, 0, 0, m_mapIdx, 0, mapData()));
    startClock();
    scheduleMove(pace());
  });
}

// The devices' result rule from this side's counts, then the record goes to the other side.
void PracticePlayer::endMatch(bool oppGaveUp) {
  // The clock, the last move and the other side's messages can all lead here; the phase test lets
  // only the first of them count the result.
  if (m_phase != Phase::Playing) return;
  m_phase = Phase::Ended;
  // Drops a move still waiting, or the pending change to the next map, which would otherwise start
  // the clock again.
  m_timer.cancel();
  stopClock();
  const match::MatchVerdict verdict =
      oppGaveUp ? match::MatchVerdict::Won : match::decideResult(m_mapIdx, m_oppMapIdx, m_moves, m_oppMoves);
  if (verdict == match::MatchVerdict::Won) {
    ++m_win;
  } else if (verdict == match::MatchVerdict::Lost) {
    ++m_lose;
  } else {
    ++m_draw;
  }
  sendRecord();
  rematchIfAgreed();
}

// A rematch once the other side asked and this side's match is over: agree, and start the
// handshake again when this side starts matches.
void PracticePlayer::rematchIfAgreed() {
  // Called both when the match ends and when the other side asks, since either may come first.
  // m_myRetry keeps a repeated request from being answered twice, until startPlaying() clears it.
  if (m_phase != Phase::Ended || !m_oppRetry || m_myRetry) return;
  m_myRetry = true;
  after(std::min(1.0, pause()), [this] {
    send(match::commandMessage(MatchCommand::Retry));
    // Back in the lobby, the starting side sends a fresh Init after another pause, while the other
    // side simply waits for one.
    m_phase = Phase::Lobby;
    if (m_host) {
      after(pause(), [this] { sendInit(); });
    }
  });
}

}  // namespace vs
