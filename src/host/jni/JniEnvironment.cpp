// Attach-on-demand with detach at thread exit.
#include "host/jni/JniEnvironment.h"

namespace {
// Detaches the thread at its exit when this library attached it.
struct AttachedThread {
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (vm != nullptr) vm->DetachCurrentThread();
  }
};
thread_local AttachedThread t_attached;
}  // namespace

JNIEnv* threadEnvironment(JavaVM* vm) {
  if (vm == nullptr) return nullptr;
  void* env = nullptr;
  const jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
  if (state == JNI_OK) return static_cast<JNIEnv*>(env);
  if (state != JNI_EDETACHED) return nullptr;
  JavaVMAttachArgs arguments{JNI_VERSION_1_6, const_cast<char*>("velmstone-native"), nullptr};
  JNIEnv* attached = nullptr;
  // The NDK's jni.h takes JNIEnv** here where the JDK's takes void**.
#ifdef __ANDROID__
  JNIEnv** slot = &attached;
#else
  void** slot = reinterpret_cast<void**>(&attached);
#endif
  if (vm->AttachCurrentThread(slot, &arguments) != JNI_OK) return nullptr;
  t_attached.vm = vm;
  return attached;
}

bool clearJavaException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}
