// The library's load hooks and the host's native methods (NativeMethods, MoreManager,
// CrossManager). JNI_OnLoad installs the JNI host, which checks the host methods the game
// calls, and binds the native methods with RegisterNatives; none is exported by name.
//
// Every native method is safe on any thread at any time. Before the game runs and after it
// stopped each one logs one line and does nothing else (the message entry point still queues
// its message for the game's next start). While the game runs, the work of each is done on
// the engine thread: at once when the caller is that thread, else posted to it, and the
// method returns at once. NativeGetCloudReset answers on any thread without waiting.
#include <jni.h>

#include <array>
#include <functional>
#include <mutex>
#include <string>

#include "engine/thread/EngineThreadQueue.h"
#include "host/NativeEntryPoints.h"
#include "host/NativeSession.h"
#include "host/jni/JniEnvironment.h"
#include "host/jni/JniHost.h"
#include "host/jni/JniLog.h"
#include "host/jni/JniRegistration.h"
#include "host/jni/JniStrings.h"
#include "more/MoreEntryPoints.h"

#ifdef VELMSTONE_JNI_DRIVER
#include "host/jni/HeadlessDriver.h"
#endif

namespace {

constexpr const char* kNativeMethodsClass = "com/zorvane/util/NativeMethods";
constexpr const char* kMoreManagerClass = "com/zorvane/util/MoreManager";
constexpr const char* kCrossManagerClass = "com/zorvane/util/CrossManager";

// Cloud-reset writes from several threads reach the store in the order their values were
// taken as the answer of NativeGetCloudReset.
std::mutex g_cloudResetLock;

void runEntryPoint(const char* name, std::function<void()> work) {
  if (!runInNativeSession(std::move(work))) jniLog("%s called while the game is not running: ignored", name);
}

void JNICALL zvPlayGameMessageEnd(JNIEnv* env, jclass, jstring message) {
  // Only queues: the engine thread takes the message off the queue once the game runs.
  std::string text = textFromJava(env, message);
  if (!nativeSessionRunning()) {
    jniLog("NativeZvPlayGameMessageEnd called while the game is not running: queued for its start");
  } else if (onEngineThread()) {
    // The engine thread may be inside the dispatch of a message, holding the queue's lock (a
    // host method answering synchronously): the message joins the queue at the next frame.
    ve::EngineThreadQueue::instance().post([text = std::move(text)] { NativeZvPlayGameMessageEnd(text); });
    return;
  }
  NativeZvPlayGameMessageEnd(text);
}

void JNICALL continueGame(JNIEnv*, jclass, jboolean value) {
  runEntryPoint("NativeContinueGame", [on = value == JNI_TRUE] { NativeContinueGame(on); });
}

void JNICALL soundMuteOn(JNIEnv*, jclass) { runEntryPoint("NativeSetSoundMuteOn", [] { NativeSetSoundMuteOn(); }); }

void JNICALL soundMuteOff(JNIEnv*, jclass) {
  runEntryPoint("NativeSetSoundMuteOff", [] { NativeSetSoundMuteOff(); });
}

void JNICALL soundResume(JNIEnv*, jclass) { runEntryPoint("NativeSetSoundResume", [] { NativeSetSoundResume(); }); }

void JNICALL goEnd(JNIEnv*, jclass) { runEntryPoint("NativeGoEnd", [] { NativeGoEnd(); }); }

void JNICALL countryCode(JNIEnv*, jclass, jint code) {
  runEntryPoint("NativeCountryCode", [code] { NativeCountryCode(code); });
}

void JNICALL setCloudReset(JNIEnv*, jclass, jboolean value) {
  const bool on = value == JNI_TRUE;
  std::lock_guard<std::mutex> lock(g_cloudResetLock);
  if (!nativeSessionRunning()) {
    jniLog("NativeSetCloudReset called while the game is not running: ignored");
    return;
  }
  setNativeSessionCloudReset(on);
  runEntryPoint("NativeSetCloudReset", [on] { NativeSetCloudReset(on); });
}

jboolean JNICALL getCloudReset(JNIEnv*, jclass) {
  if (!nativeSessionRunning()) {
    jniLog("NativeGetCloudReset called while the game is not running: false");
    return JNI_FALSE;
  }
  const bool value = onEngineThread() ? NativeGetCloudReset() : nativeSessionCloudReset();
  return value ? JNI_TRUE : JNI_FALSE;
}

void JNICALL setPause(JNIEnv*, jclass) { runEntryPoint("NativeSetPause", [] { NativeSetPause(); }); }

void JNICALL moreSet(JNIEnv* env, jclass, jstring kind, jstring imageType, jstring country, jstring ownId,
                     jstring catalogueUrl, jint columnLayout, jint noAutoShow) {
  runEntryPoint("NativeMoreSet", [kind = textFromJava(env, kind), imageType = textFromJava(env, imageType),
                                  country = textFromJava(env, country), ownId = textFromJava(env, ownId),
                                  url = textFromJava(env, catalogueUrl), columnLayout, noAutoShow] {
    NativeMoreSet(kind, imageType, country, ownId, url, columnLayout, noAutoShow);
  });
}

void JNICALL installPackage(JNIEnv* env, jclass, jstring packageId) {
  runEntryPoint("NativeInstallPackage", [id = textFromJava(env, packageId)] { NativeInstallPackage(id); });
}

void JNICALL crossSet(JNIEnv* env, jclass, jstring first, jstring second, jstring third, jstring fourth,
                      jstring fifth) {
  runEntryPoint("NativeCrossSet", [a = textFromJava(env, first), b = textFromJava(env, second),
                                   c = textFromJava(env, third), d = textFromJava(env, fourth),
                                   e = textFromJava(env, fifth)] { NativeCrossSet(a, b, c, d, e); });
}

#define VELMSTONE_NATIVE(name, signature, function) \
  NativeMethodRow { name, signature, reinterpret_cast<void*>(&function) }

const std::array kNativeMethods{
    VELMSTONE_NATIVE("NativeZvPlayGameMessageEnd", "(Ljava/lang/String;)V", zvPlayGameMessageEnd),
    VELMSTONE_NATIVE("NativeContinueGame", "(Z)V", continueGame),
    VELMSTONE_NATIVE("NativeSetSoundMuteOn", "()V", soundMuteOn),
    VELMSTONE_NATIVE("NativeSetSoundMuteOff", "()V", soundMuteOff),
    VELMSTONE_NATIVE("NativeSetSoundResume", "()V", soundResume),
    VELMSTONE_NATIVE("NativeGoEnd", "()V", goEnd),
    VELMSTONE_NATIVE("NativeCountryCode", "(I)V", countryCode),
    VELMSTONE_NATIVE("NativeSetCloudReset", "(Z)V", setCloudReset),
    VELMSTONE_NATIVE("NativeGetCloudReset", "()Z", getCloudReset),
    VELMSTONE_NATIVE("NativeSetPause", "()V", setPause),
};

const std::array kMoreManagerMethods{
    VELMSTONE_NATIVE("NativeMoreSet",
                     "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;II)V",
                     moreSet),
    VELMSTONE_NATIVE("NativeInstallPackage", "(Ljava/lang/String;)V", installPackage),
};

const std::array kCrossManagerMethods{
    VELMSTONE_NATIVE("NativeCrossSet",
                     "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                     crossSet),
};

#undef VELMSTONE_NATIVE

}  // namespace

extern "C" {

// Runs on the thread that loads the library, so class lookups here go through the class
// loader of the class that loaded it: the application's own.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  void* env = nullptr;
  if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  auto* jni = static_cast<JNIEnv*>(env);
  setHost(JniHost::create(vm, jni));
  registerNativeMethods(jni, kNativeMethodsClass, kNativeMethods);
  registerNativeMethods(jni, kMoreManagerClass, kMoreManagerMethods);
  registerNativeMethods(jni, kCrossManagerClass, kCrossManagerMethods);
#ifdef VELMSTONE_JNI_DRIVER
  registerHeadlessDriver(jni);
#endif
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

}  // extern "C"
