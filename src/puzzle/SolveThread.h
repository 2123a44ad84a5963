// The hint solver's worker thread. It solves a private copy of the board, so the engine thread
// never shares a board with it: the play scene hands the board over with `start`, polls
// `isFinished`, and on success takes the result back with `copyResultTo`. A worker abandoned
// after a time-out keeps only its own copy busy.
#pragma once

#include <cstdint>

#include "puzzle/StageSolver.h"
#include "util/UMutex.h"
#include "util/UThread.h"

class SolveThread : public UThread {
 public:
  SolveThread() { m_bAutoDelete = false; }
  ~SolveThread() override;

  // Copies the board, clears the flags and starts the worker; false when no thread started.
  bool start(const StageSolver& board);
  void _Run() override;

  // True once the worker has finished; `succeeded` tells whether its solve completed.
  bool isFinished(bool& succeeded);
  // Blocks until the worker started last has ended its solve (at once when none runs). For
  // tests and tools that must wait for the real thread rather than for a number of polls;
  // the engine thread polls isFinished instead.
  void waitUntilFinished() { Join(); }
  // Gives up waiting: the result of the running solve, if it ever ends, is not used.
  void abandon();
  // Copies the solved board (solution path, reset history) into `board`; false unless the
  // worker finished successfully and was not abandoned.
  bool copyResultTo(StageSolver& board);

  const StageSolver* m_solver = nullptr;  // the board the solve was started for
  UMutex m_mutex;
  uint8_t finished = 0;
  uint8_t succeeded = 0;

 private:
  StageSolver m_board;  // the worker's private copy
  bool m_bAbandoned = false;
};
