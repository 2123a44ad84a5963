// NativeSession: the game's life as the host's entry points see it. The start-up handler
// opens a session once the game is launched and closes it when it is torn down; a host may
// call an entry point on any of its threads at any time, before the first session and after
// the last one included. Work that must happen on the engine thread is run at once when the
// caller is that thread and posted to it otherwise; work posted in one session never runs in
// a later one. Leans on the engine's thread queue only.
#pragma once

#include <functional>

// Engine thread: the calling thread becomes the engine thread of a new session.
// `cloudReset` is the stored cloud-reset setting, which other threads read from now on.
void nativeSessionStarted(bool cloudReset);
// Engine thread: the session ends; work posted for it is dropped.
void nativeSessionStopped();

// Any thread.
bool nativeSessionRunning();
bool onEngineThread();

// Runs `work` on the engine thread of the running session: at once on that thread, posted
// from any other. False (and nothing runs) when no session runs.
bool runInNativeSession(std::function<void()> work);

// The cloud-reset setting as other threads see it: the stored value, or the one a host asked
// to store last (its write is posted to the engine thread).
bool nativeSessionCloudReset();
void setNativeSessionCloudReset(bool value);
