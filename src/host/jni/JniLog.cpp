// The JNI host's log line, formatted once and written in one call so that lines from several
// threads never interleave.
#include "host/jni/JniLog.h"

#include <cstdarg>
#include <cstdio>

#ifdef __ANDROID__
#include <android/log.h>
#endif

void jniLog(const char* format, ...) {
  char line[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
#ifdef __ANDROID__
  __android_log_write(ANDROID_LOG_WARN, "velmstone", line);
#else
  std::fprintf(stderr, "[velmstone] %s\n", line);
#endif
}
