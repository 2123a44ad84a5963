// DiagnosticLog: one line on stderr for things a developer should know about (unreadable
// data the game worked around), only when a tool or the desktop program switched it on
// (--verbose). Off by default, so the game is silent in normal play.
#pragma once

namespace ve {

void setDiagnosticLogging(bool on);
bool diagnosticLogging();

// printf-style; prints "[velmstone] " + the text + a newline when logging is on.
void logDiagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ve
