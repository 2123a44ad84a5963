// Calling the host's static Java methods.
#include "host/jni/JniHost.h"

#include <cstring>
#include <string_view>

#include "host/HostMethods.h"
#include "host/jni/JniEnvironment.h"
#include "host/jni/JniLog.h"
#include "host/jni/JniStrings.h"

namespace {
// The position in this list is also the index into m_classes: create fills the slots in this order
// and classFor reads them by the same index.
constexpr std::array<const char*, 4> kClassNames{kHostClassJniMethods, kHostClassGame, kHostClassGdpr,
                                                 kHostClassCross};
constexpr std::string_view kStringType = "Ljava/lang/String;";
// Enough for the arguments and the result of any host call.
constexpr jint kLocalFrameSize = 16;

// One parameter type of a JNI method signature: 'I', 'Z', 'J', 'S' for a Java string, or 0
// for a type this bridge does not pass.
char nextParameter(std::string_view& types) {
  // Consumes what it recognises, so repeated calls walk the list. From "ILjava/lang/String;)V" the
  // first call returns 'I', the second 'S', and the third stops at ')' with 0 and removes nothing.
  if (types.empty()) return 0;
  const char kind = types.front();
  if (kind == 'I' || kind == 'Z' || kind == 'J') {
    types.remove_prefix(1);
    return kind;
  }
  if (types.substr(0, kStringType.size()) == kStringType) {
    types.remove_prefix(kStringType.size());
    return 'S';
  }
  return 0;
}

// The match is exact, with no widening: an int32_t is refused for a 'J' parameter. Kind 0 fits
// nothing, which is how a surplus argument is caught once the signature has reached ')'.
bool fits(char kind, const HostValue& value) {
  switch (kind) {
    case 'I': return std::holds_alternative<int32_t>(value);
    case 'Z': return std::holds_alternative<bool>(value);
    case 'J': return std::holds_alternative<int64_t>(value);
    case 'S': return std::holds_alternative<std::string>(value);
    default: return false;
  }
}

// The arguments as JNI values, checked against the signature; false when they do not fit
// or a string cannot be made. Strings are local references of the caller's frame.
bool javaArguments(JNIEnv* env, const char* signature, const std::vector<HostValue>& arguments,
                   std::vector<jvalue>& values, char& returnKind) {
  std::string_view types(signature);
  if (types.empty() || types.front() != '(') return false;
  types.remove_prefix(1);
  for (const HostValue& argument : arguments) {
    const char kind = nextParameter(types);
    if (!fits(kind, argument)) return false;
    jvalue value;
    // Clears the widest integer member first, since the narrower ones, such as the one-byte z, set
    // only part of the union.
    value.j = 0;
    if (const auto* number = std::get_if<int32_t>(&argument)) value.i = *number;
    if (const auto* flag = std::get_if<bool>(&argument)) value.z = *flag ? JNI_TRUE : JNI_FALSE;
    if (const auto* wide = std::get_if<int64_t>(&argument)) value.j = *wide;
    if (const auto* text = std::get_if<std::string>(&argument)) {
      value.l = javaFromText(env, *text);
      // Strings made for earlier arguments need no cleanup here; callStatic's PopLocalFrame frees
      // them.
      if (value.l == nullptr) return false;
    }
    values.push_back(value);
  }
  if (types.empty() || types.front() != ')') return false;  // fewer arguments than parameters
  types.remove_prefix(1);
  // The whole remainder is compared, so "V" passes while "J", an array type or trailing characters
  // refuse the call before Java is reached.
  if (types == "V" || types == "I" || types == "Z") {
    returnKind = types.front();
  } else if (types == kStringType) {
    returnKind = 'S';
  } else {
    return false;
  }
  return true;
}

// The text of a Java string result of a call on an object, or "" when it cannot be had.
std::string callForText(JNIEnv* env, jobject target, const char* className, const char* methodName) {
  jclass type = env->FindClass(className);
  if (clearJavaException(env) || type == nullptr) return std::string();
  jmethodID id = env->GetMethodID(type, methodName, "()Ljava/lang/String;");
  if (clearJavaException(env) || id == nullptr) return std::string();
  auto text = static_cast<jstring>(env->CallObjectMethod(target, id));
  if (clearJavaException(env)) return std::string();
  return textFromJava(env, text);
}

// Clears the exception a host method threw and logs it with the method's name, the
// exception's class and its message. True when there was one.
bool reportJavaException(JNIEnv* env, const HostMethod& method) {
  if (!env->ExceptionCheck()) return false;
  jthrowable thrown = env->ExceptionOccurred();
  env->ExceptionClear();
  std::string typeName = "an unknown exception";
  std::string message;
  if (thrown != nullptr && env->PushLocalFrame(8) == JNI_OK) {
    jclass type = env->GetObjectClass(thrown);
    if (type != nullptr) typeName = callForText(env, type, "java/lang/Class", "getName");
    message = callForText(env, thrown, "java/lang/Throwable", "getMessage");
    env->PopLocalFrame(nullptr);
  }
  clearJavaException(env);
  jniLog("host method %s.%s%s threw %s: %s", method.className, method.methodName, method.signature,
         typeName.c_str(), message.c_str());
  return true;
}

// Calls the method; nullopt when it threw.
std::optional<HostValue> invoke(JNIEnv* env, const HostMethod& method, jclass type, jmethodID id, char returnKind,
                                const jvalue* values) {
  std::optional<HostValue> result;
  switch (returnKind) {
    case 'I': {
      const jint value = env->CallStaticIntMethodA(type, id, values);
      if (!reportJavaException(env, method)) result = HostValue{int32_t(value)};
      break;
    }
    case 'Z': {
      const jboolean value = env->CallStaticBooleanMethodA(type, id, values);
      if (!reportJavaException(env, method)) result = HostValue{value == JNI_TRUE};
      break;
    }
    case 'S': {
      auto text = static_cast<jstring>(env->CallStaticObjectMethodA(type, id, values));
      if (!reportJavaException(env, method)) result = HostValue{textFromJava(env, text)};
      break;
    }
    default:
      env->CallStaticVoidMethodA(type, id, values);
      if (!reportJavaException(env, method)) result = HostValue{std::monostate{}};
      break;
  }
  return result;
}
}  // namespace

std::unique_ptr<JniHost> JniHost::create(JavaVM* vm, JNIEnv* env) {
  std::unique_ptr<JniHost> host(new JniHost(vm));
  for (size_t i = 0; i < kClassNames.size(); ++i) {
    jclass local = env->FindClass(kClassNames[i]);
    if (clearJavaException(env) || local == nullptr) {
      jniLog("host class %s not found: calls to its methods are skipped", kClassNames[i]);
      continue;
    }
    host->m_classes[i] = static_cast<jclass>(env->NewGlobalRef(local));
    clearJavaException(env);
    env->DeleteLocalRef(local);
  }
  // Every method of a class that is there is looked up now, so that a host whose methods do
  // not match the game's table is reported once, at load, and not at the first call.
  for (const HostMethod& method : hostMethodTable()) {
    jclass type = host->classFor(method.className);
    if (type == nullptr) continue;
    if (host->methodFor(env, method, type) == nullptr) {
      jniLog("host method %s.%s%s not found: calls to it (%s) are skipped", method.className, method.methodName,
             method.signature, method.wrapper);
    }
  }
  return host;
}

void JniHost::release(JNIEnv* env) {
  std::lock_guard<std::mutex> lock(m_methodsLock);
  for (jclass& type : m_classes) {
    if (type != nullptr) env->DeleteGlobalRef(type);
    type = nullptr;
  }
  // Method ids hold only while their class stays loaded, so the cache is emptied together with the
  // references.
  m_methods.clear();
}

bool JniHost::hasClass(const char* className) const { return classFor(className) != nullptr; }

jclass JniHost::classFor(const char* className) const {
  for (size_t i = 0; i < kClassNames.size(); ++i) {
    // Compares the characters, so a caller's name need not be the same pointer as the one in
    // kClassNames.
    if (std::strcmp(kClassNames[i], className) == 0) return m_classes[i];
  }
  return nullptr;
}

// The cache key is the address of the HostMethod, not its contents, so a descriptor must stay
// alive and unchanged at that address. A failed lookup is stored as null too, so a method Java
// lacks is searched for only once.
jmethodID JniHost::methodFor(JNIEnv* env, const HostMethod& method, jclass type) {
  std::lock_guard<std::mutex> lock(m_methodsLock);
  const auto known = m_methods.find(&method);
  if (known != m_methods.end()) return known->second;
  jmethodID id = env->GetStaticMethodID(type, method.methodName, method.signature);
  if (clearJavaException(env)) id = nullptr;
  m_methods.emplace(&method, id);
  return id;
}

std::optional<HostValue> JniHost::callStatic(const HostMethod& method, const std::vector<HostValue>& arguments) {
  jclass type = classFor(method.className);
  if (type == nullptr) return std::nullopt;
  JNIEnv* env = threadEnvironment(m_vm);
  if (env == nullptr) return std::nullopt;
  jmethodID id = methodFor(env, method, type);
  if (id == nullptr) return std::nullopt;

  if (env->PushLocalFrame(kLocalFrameSize) != JNI_OK) {
    clearJavaException(env);
    return std::nullopt;
  }
  std::optional<HostValue> result;
  std::vector<jvalue> values;
  char returnKind = 'V';
  if (javaArguments(env, method.signature, arguments, values, returnKind)) {
    result = invoke(env, method, type, id, returnKind, values.data());
  }
  env->PopLocalFrame(nullptr);
  return result;
}
