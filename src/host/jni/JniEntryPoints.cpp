// The JNI symbols of the host's native methods, forwarding to the game's entry points, and
// the library's load hook, which installs the JNI host.
#include <jni.h>

#include <memory>

#include "host/NativeEntryPoints.h"
#include "host/jni/JniHost.h"
#include "more/MoreEntryPoints.h"

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  setHost(std::make_unique<JniHost>(vm));
  return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_zorvane_util_NativeMethods_NativeZvPlayGameMessageEnd(JNIEnv* env, jclass,
                                                                                      jstring message) {
  NativeZvPlayGameMessageEnd(javaStringText(env, message));
}

JNIEXPORT void JNICALL Java_com_zorvane_util_NativeMethods_NativeContinueGame(JNIEnv*, jclass, jboolean value) {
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
  return NativeGetCloudReset() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_zorvane_util_NativeMethods_NativeSetPause(JNIEnv*, jclass) { NativeSetPause(); }

JNIEXPORT void JNICALL Java_com_zorvane_util_MoreManager_NativeMoreSet(JNIEnv* env, jclass, jstring kind,
                                                                       jstring imageType, jstring country,
                                                                       jstring ownId, jstring catalogueUrl,
                                                                       jint columnLayout, jint noAutoShow) {
  NativeMoreSet(javaStringText(env, kind), javaStringText(env, imageType), javaStringText(env, country),
                javaStringText(env, ownId), javaStringText(env, catalogueUrl), columnLayout, noAutoShow);
}

JNIEXPORT void JNICALL Java_com_zorvane_util_MoreManager_NativeInstallPackage(JNIEnv* env, jclass,
                                                                              jstring packageId) {
  NativeInstallPackage(javaStringText(env, packageId));
}

JNIEXPORT void JNICALL Java_com_zorvane_util_CrossManager_NativeCrossSet(JNIEnv* env, jclass, jstring first,
                                                                         jstring second, jstring third,
                                                                         jstring fourth, jstring fifth) {
  NativeCrossSet(javaStringText(env, first), javaStringText(env, second), javaStringText(env, third),
                 javaStringText(env, fourth), javaStringText(env, fifth));
}

}  // extern "C"
