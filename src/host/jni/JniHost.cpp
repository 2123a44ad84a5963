// Calling the host's static Java methods.
#include "host/jni/JniHost.h"

#include <cstring>

namespace {
// Clears a pending Java exception; true when there was one.
bool clearException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

struct JavaArgument {
  JNIEnv* env;
  std::vector<jobject>& locals;
  jvalue operator()(std::monostate) const { jvalue v; v.j = 0; return v; }
  jvalue operator()(bool value) const { jvalue v; v.z = value ? JNI_TRUE : JNI_FALSE; return v; }
  jvalue operator()(int32_t value) const { jvalue v; v.i = value; return v; }
  jvalue operator()(int64_t value) const { jvalue v; v.j = value; return v; }
  jvalue operator()(const std::string& value) const {
    jvalue v;
    v.l = env->NewStringUTF(value.c_str());
    locals.push_back(v.l);
    return v;
  }
};
}  // namespace

std::string javaStringText(JNIEnv* env, jstring text) {
  if (text == nullptr) return std::string();
  const char* chars = env->GetStringUTFChars(text, nullptr);
  if (chars == nullptr) return std::string();
  std::string result(chars);
  env->ReleaseStringUTFChars(text, chars);
  return result;
}

JNIEnv* JniHost::environment() {
  if (m_vm == nullptr) return nullptr;
  void* env = nullptr;
  const jint state = m_vm->GetEnv(&env, JNI_VERSION_1_6);
  if (state == JNI_OK) return static_cast<JNIEnv*>(env);
  if (state != JNI_EDETACHED) return nullptr;
  JNIEnv* attached = nullptr;
  if (m_vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) return nullptr;
  return attached;
}

std::optional<HostValue> JniHost::callStatic(const HostMethod& method, const std::vector<HostValue>& arguments) {
  JNIEnv* env = environment();
  if (env == nullptr) return std::nullopt;
  jclass type = env->FindClass(method.className);
  if (type == nullptr || clearException(env)) return std::nullopt;
  jmethodID id = env->GetStaticMethodID(type, method.methodName, method.signature);
  if (id == nullptr || clearException(env)) {
    env->DeleteLocalRef(type);
    return std::nullopt;
  }

  std::vector<jobject> locals;
  std::vector<jvalue> values;
  for (const HostValue& argument : arguments) values.push_back(std::visit(JavaArgument{env, locals}, argument));

  const char* returnType = std::strchr(method.signature, ')');
  returnType = returnType != nullptr ? returnType + 1 : "V";
  std::optional<HostValue> result;
  switch (*returnType) {
    case 'I': {
      const jint value = env->CallStaticIntMethodA(type, id, values.data());
      result = HostValue{int32_t(value)};
      break;
    }
    case 'Z': {
      const jboolean value = env->CallStaticBooleanMethodA(type, id, values.data());
      result = HostValue{value == JNI_TRUE};
      break;
    }
    case 'L': {
      auto text = static_cast<jstring>(env->CallStaticObjectMethodA(type, id, values.data()));
      result = HostValue{clearException(env) ? std::string() : javaStringText(env, text)};
      if (text != nullptr) env->DeleteLocalRef(text);
      break;
    }
    default:
      env->CallStaticVoidMethodA(type, id, values.data());
      result = HostValue{std::monostate{}};
      break;
  }
  if (clearException(env)) result = std::nullopt;

  for (jobject local : locals) env->DeleteLocalRef(local);
  env->DeleteLocalRef(type);
  return result;
}
