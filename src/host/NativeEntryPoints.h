// The functions the host calls into the game. NativeZvPlayGameMessageEnd may be called on any
// thread (it only queues the text); the others are called on the engine thread. The JNI
// bridge (src/host/jni/) makes every one of them safe on any thread at any time: it calls
// them only while the game runs, on the engine thread (NativeSession.h).
#pragma once

#include <string>

// Set when the application went to the background; cleared by NativeSetSoundResume.
extern bool g_pauseApp;
// Set by the start-up handler once the first scene runs.
extern bool g_bAppInitEnd;

void NativeZvPlayGameMessageEnd(const std::string& message);
void NativeContinueGame(bool value);
void NativeSetSoundMuteOn();
void NativeSetSoundMuteOff();
void NativeSetSoundResume();
void NativeGoEnd();
void NativeCountryCode(int code);
void NativeSetCloudReset(bool value);
bool NativeGetCloudReset();
void NativeSetPause();
