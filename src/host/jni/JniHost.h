// JniHost: the device's host, reached over JNI. The host classes are resolved once, when the
// library is loaded, through the class loader that loaded it (the application's own: a
// thread the VM did not start would find only system classes by name), and kept as global
// references; every method of the host method table is looked up then too, and a class or
// method the host lacks is logged once. Each call attaches the calling thread when needed,
// converts the arguments, calls, and copies a returned text. A missing class or method, a
// signature the arguments do not fit, or a Java exception (logged with the method's name and
// the exception's class and message) skips the call so that the wrapper returns its default;
// no exception is ever left pending and every local reference is released.
#pragma once

#include <jni.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "host/Host.h"

class JniHost : public Host {
 public:
  // Resolves the host classes with `env`, which must be the environment of the thread that
  // loads the library (inside JNI_OnLoad) so that the application's class loader is used.
  static std::unique_ptr<JniHost> create(JavaVM* vm, JNIEnv* env);
  // Leaves the global references alone: at process exit the VM may already be gone.
  // release() drops them while the VM still runs.
  ~JniHost() override = default;

  std::optional<HostValue> callStatic(const HostMethod& method,
                                      const std::vector<HostValue>& arguments) override;
  // Drops the global class references (from JNI_OnUnload); later calls are skipped.
  void release(JNIEnv* env);
  // Whether the host class was found at load.
  bool hasClass(const char* className) const;

 private:
  explicit JniHost(JavaVM* vm) : m_vm(vm) {}
  jclass classFor(const char* className) const;
  jmethodID methodFor(JNIEnv* env, const HostMethod& method, jclass type);

  JavaVM* m_vm;
  std::array<jclass, 4> m_classes{};  // in the order of the host class names; null if missing
  std::mutex m_methodsLock;
  std::map<const HostMethod*, jmethodID> m_methods;  // null for a method the class lacks
};
