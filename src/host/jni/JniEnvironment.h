// The JNI environment of the calling thread. A thread the VM did not start (an engine or
// worker thread of the native side) is attached on its first call and detached again when it
// exits, so that the VM never waits for it at shutdown.
#pragma once

#include <jni.h>

// The calling thread's environment, attaching it when needed; null when the VM refuses.
JNIEnv* threadEnvironment(JavaVM* vm);
// Clears a pending Java exception; true when there was one.
bool clearJavaException(JNIEnv* env);
