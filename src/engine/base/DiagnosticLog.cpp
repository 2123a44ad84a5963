// DiagnosticLog: a process-wide switch and a formatted line on stderr.
#include "engine/base/DiagnosticLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace ve {

namespace {
std::atomic<bool> g_logging{false};
}  // namespace

void setDiagnosticLogging(bool on) { g_logging = on; }

bool diagnosticLogging() { return g_logging; }

void logDiagnostic(const char* format, ...)
{
    if (!g_logging) {
        return;
    }
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "[velmstone] %s\n", line);
}

}  // namespace ve
