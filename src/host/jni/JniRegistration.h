// Binding native methods to the Java classes that declare them, one method at a time through
// RegisterNatives, so that a class or a method the Java side lacks, or declares with another
// signature, is reported at load (by name, in the JNI log) and leaves only that method
// unbound: a Java call to it then throws UnsatisfiedLinkError instead of entering native code
// with arguments it does not have.
#pragma once

#include <jni.h>

#include <span>

struct NativeMethodRow {
  const char* name;
  const char* signature;
  void* function;
};

// Registers each row on the class; returns how many rows could not be bound. Leaves no Java
// exception pending. `env` must be the loading thread's (inside JNI_OnLoad), so that the
// class is found through the application's class loader.
int registerNativeMethods(JNIEnv* env, const char* className, std::span<const NativeMethodRow> rows);
