// The library's load hooks, which install the JNI host, and the JNI symbols of the host's
// native methods (NativeMethods, MoreManager, CrossManager), each forwarding to the game's
// entry point with its strings converted from the VM's UTF-16.
#include <jni.h>

#include <memory>

#include "host/NativeEntryPoints.h"
#include "host/jni/JniEnvironment.h"
#include "host/jni/JniHost.h"
#include "host/jni/JniStrings.h"
#include "more/MoreEntryPoints.h"

extern "C" {

// Runs on the thread that loads the library, so class lookups here go through the class
// loader of the class that loaded it: the application's own.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  // GetEnv succeeds only on a thread that is already attached, which the loading thread is, so a
  // failure here means the VM does not support JNI 1.6. Returning JNI_ERR makes the library load
  // fail in Java.
  void* env = nullptr;
  if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  // The host is installed before the load returns. JniHost::create skips Java classes it cannot
  // find, so a missing class does not fail the load; calls to that class give no result later.
  setHost(JniHost::create(vm, static_cast<JNIEnv*>(env)));
  return JNI_VERSION_1_6;
}

// Gives back the global class references, which would otherwise keep those classes alive in the
// VM. The cast yields null when another kind of host, or none, is installed, and then nothing is
// released. The host stays installed, but its class slots are null, so a later callStatic returns
// nullopt.
JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
  auto* host = dynamic_cast<JniHost*>(currentHost());
  JNIEnv* env = threadEnvironment(vm);
  if (host != nullptr && env != nullptr) host->release(env);
}

// The VM finds this function by its name, which spells out the Java package, class and method, so
// renaming either side breaks the link and the Java call throws UnsatisfiedLinkError.
JNIEXPORT void JNICALL Java_com_zorvane_util_NativeMethods_NativeZvPlayGameMessageEnd(JNIEnv* env, jclass,
                                                                                      jstring message) {
  NativeZvPlayGameMessageEnd(textFromJava(env, message));
}

JNIEXPORT void JNICALL Java_com_zorvane_util_NativeMethods_NativeContinueGame(JNIEnv*, jclass, jboolean value) {
  // jboolean is an unsigned byte, not a C++ bool; the comparison turns it into one, and only the
  // value 1 counts as true.
  NativeContinueGame(value == JNI_TRUE);
}

JNIEXPORT void JNICALL Java_com_zorvane_util_NativeMethods_NativeSetSoundMuteOn(JNIEnv*, jclass) {
  NativeSetSoundMuteOn();
}

JNIEXPORT void JNICALL Java_com_zorvane_util_NativeMethods_NativeSetSoundMuteOff(JNIEnv*, jclass) {
  NativeSetSoundMuteOff();
}

JNIEXPORT void JNICALL Java_com_zorvane_util_NativeMethods_NativeSetSoundResume(JNIEnv*, jclass) {
  NativeSetSoundResume();
}

JNIEXPORT void JNICALL Java_com_zorvane_util_NativeMethods_NativeGoEnd(JNIEnv*, jclass) { NativeGoEnd(); }

JNIEXPORT void JNICALL Java_com_zorvane_util_NativeMethods_NativeCountryCode(JNIEnv*, jclass, jint code) {
  NativeCountryCode(code);
}

JNIEXPORT void JNICALL Java_com_zorvane_util_NativeMethods_NativeSetCloudReset(JNIEnv*, jclass, jboolean value) {
  NativeSetCloudReset(value == JNI_TRUE);
}

JNIEXPORT jboolean JNICALL Java_com_zorvane_util_NativeMethods_NativeGetCloudReset(JNIEnv*, jclass) {
  // The way back needs the opposite conversion, from bool to the VM's byte-sized constants.
  return NativeGetCloudReset() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_zorvane_util_NativeMethods_NativeSetPause(JNIEnv*, jclass) { NativeSetPause(); }

JNIEXPORT void JNICALL Java_com_zorvane_util_MoreManager_NativeMoreSet(JNIEnv* env, jclass, jstring kind,
                                                                       jstring imageType, jstring country,
                                                                       jstring ownId, jstring catalogueUrl,
                                                                       jint columnLayout, jint noAutoShow) {
  // Five neighbouring parameters share one type, so swapping two of them here would still compile;
  // the order must match the Java declaration. The two integers pass through unconverted.
  NativeMoreSet(textFromJava(env, kind), textFromJava(env, imageType), textFromJava(env, country),
                textFromJava(env, ownId), textFromJava(env, catalogueUrl), columnLayout, noAutoShow);
}

JNIEXPORT void JNICALL Java_com_zorvane_util_MoreManager_NativeInstallPackage(JNIEnv* env, jclass,
                                                                              jstring packageId) {
  NativeInstallPackage(textFromJava(env, packageId));
}

JNIEXPORT void JNICALL Java_com_zorvane_util_CrossManager_NativeCrossSet(JNIEnv* env, jclass, jstring first,
                                                                         jstring second, jstring third,
                                                                         jstring fourth, jstring fifth) {
  NativeCrossSet(textFromJava(env, first), textFromJava(env, second), textFromJava(env, third),
                 textFromJava(env, fourth), textFromJava(env, fifth));
}

}  // extern "C"
