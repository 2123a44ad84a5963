/*
 * Solves a private board copy on a worker thread; flags under m_mutex tell the polling thread when
 * the result can be copied back.
 */
#include "puzzle/SolveThread.h"

SolveThread::~SolveThread() {
  m_bRunning = false;
  Join();  // the worker uses m_board, which dies with this object
}

bool SolveThread::start(const StageSolver& board) {
  // An earlier worker, even an abandoned one, may still be using m_board, so it must end before
  // the copy.
  Join();
  m_solver = &board;
  m_board = board;
  m_mutex.Lock();
  finished = 0;
  succeeded = 0;
  m_mutex.Unlock();
  m_bAbandoned = false;
  m_bAutoDelete = false;
  m_bRunning = true;
  return StartThread();
}

void SolveThread::_Run() {
  m_mutex.Lock();
  succeeded = 0;
  m_mutex.Unlock();
  m_board.Solve();
  m_mutex.Lock();
  finished = 1;
  succeeded = 1;
  m_mutex.Unlock();
}

bool SolveThread::isFinished(bool& solved) {
  m_mutex.Lock();
  const bool done = finished != 0;
  // After abandon, a finished solve still returns true but leaves solved false.
  solved = done && succeeded != 0 && !m_bAbandoned;
  m_mutex.Unlock();
  return done;
}

void SolveThread::abandon() {
  m_bRunning = false;
  m_bAbandoned = true;
}

bool SolveThread::copyResultTo(StageSolver& board) {
  bool solved = false;
  if (!isFinished(solved) || !solved) return false;
  Join();
  // Assigning m_board overwrites these two fields, so the caller's current values are kept across
  // it.
  const bool hintPlaying = board.hintPlaying;
  const int32_t hintStep = board.hintStep;
  board = m_board;
  board.hintPlaying = hintPlaying;
  board.hintStep = hintStep;
  return true;
}
