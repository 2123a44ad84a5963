// RegisterNatives per row, with the failures logged.
#include "host/jni/JniRegistration.h"

#include "host/jni/JniEnvironment.h"
#include "host/jni/JniLog.h"

// Looks the class up once, then binds its rows one by one, so one failure does not stop the rest;
// a missing class counts all its rows as unbound.
int registerNativeMethods(JNIEnv* env, const char* className, std::span<const NativeMethodRow> rows) {
  jclass type = env->FindClass(className);
  if (clearJavaException(env) || type == nullptr) {
    jniLog("native class %s not found: its %zu native methods stay unbound", className, rows.size());
    return static_cast<int>(rows.size());
  }
  int unbound = 0;
  for (const NativeMethodRow& row : rows) {
    // The JDK's JNINativeMethod takes non-const texts; the VM only reads them.
    JNINativeMethod method{const_cast<char*>(row.name), const_cast<char*>(row.signature), row.function};
    if (env->RegisterNatives(type, &method, 1) != JNI_OK || clearJavaException(env)) {
      // An error code from RegisterNatives short-circuits the condition above, so its
      // NoSuchMethodError is still pending here and must be cleared before the next row's JNI
      // call.
      clearJavaException(env);
      jniLog("native method %s.%s%s is not declared by the Java class: left unbound", className, row.name,
             row.signature);
      ++unbound;
    }
  }
  env->DeleteLocalRef(type);
  return unbound;
}
