// The JNI host's log: one line for each thing a developer of the Java host must know about
// (a binding that does not match, a host method that threw, an entry point called while no
// game runs). On a device it goes to the system log under the tag "velmstone", elsewhere to
// stderr with the prefix "[velmstone] ". Always on: these lines mean the host is at fault.
#pragma once

// printf-style; the line is cut at 512 bytes.
void jniLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
