// Java string conversion through jchar arrays.
#include "host/jni/JniStrings.h"

#include <limits>

#include "host/jni/JniEnvironment.h"
#include "host/jni/Utf16Text.h"

// Both directions go through a std::u16string whose buffer is handed to JNI as jchar, so the two
// types must have the same size; a JNI call that throws has its exception cleared and gives an
// empty text or null.
static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is a UTF-16 code unit");

std::string textFromJava(JNIEnv* env, jstring text) {
  if (text == nullptr) return std::string();
  const jsize length = env->GetStringLength(text);
  if (clearJavaException(env) || length <= 0) return std::string();
  std::u16string units(static_cast<size_t>(length), u'\0');
  env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
  if (clearJavaException(env)) return std::string();
  return utf8FromUtf16(units);
}

jstring javaFromText(JNIEnv* env, std::string_view text) {
  const std::u16string units = utf16FromUtf8(text);
  // JNI takes the length as a signed jsize, so a longer text is refused here before the cast below
  // could change its length.
  if (units.size() > static_cast<size_t>(std::numeric_limits<jsize>::max())) return nullptr;
  jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
  if (clearJavaException(env)) return nullptr;
  return result;
}
