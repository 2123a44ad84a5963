// JniHost: the device's host, reached over JNI. Each call looks the static method up by class
// name, method name and signature (attaching the calling thread to the Java VM when needed),
// converts the arguments, calls it and copies a returned text. A missing class or method, or
// a Java exception, skips the call so that the wrapper returns its default.
#pragma once

#include <jni.h>

#include <string>

#include "host/Host.h"

class JniHost : public Host {
 public:
  explicit JniHost(JavaVM* vm) : m_vm(vm) {}

  std::optional<HostValue> callStatic(const HostMethod& method,
                                      const std::vector<HostValue>& arguments) override;

 private:
  JNIEnv* environment();

  JavaVM* m_vm;
};

// The UTF-8 text of a Java string; "" for null.
std::string javaStringText(JNIEnv* env, jstring text);
