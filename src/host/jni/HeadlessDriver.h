// The headless drive entry point of the library (development builds only): binds the native
// method com.zorvane.test.HeadlessGame.command when that class is there.
#pragma once

#include <jni.h>

void registerHeadlessDriver(JNIEnv* env);
