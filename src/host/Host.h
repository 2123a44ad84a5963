// Host: the application the game runs inside, seen as a set of static methods named by class,
// method and JNI signature. Game code never calls a host directly: the free functions of
// HostCalls.h look their method up in the host method table and go through the installed
// host. Without a host every call is skipped and yields its default result.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// One row of the host method table.
struct HostMethod {
  const char* wrapper;     // the native free function that makes the call
  const char* className;   // slash-separated JNI class name
  const char* methodName;  // the static Java method
  const char* signature;   // its JNI signature
};

// An argument or a result crossing to the host: nothing (void), a boolean, an int, a 64-bit
// int or a UTF-8 text.
using HostValue = std::variant<std::monostate, bool, int32_t, int64_t, std::string>;

class Host {
 public:
  virtual ~Host() = default;
  // Calls the static method with the arguments in order. Returns nullopt when the host has
  // no such class or method, in which case the wrapper falls back to its default result.
  virtual std::optional<HostValue> callStatic(const HostMethod& method,
                                              const std::vector<HostValue>& arguments) = 0;
};

// Installs the host (null removes it). Engine thread only, before or between calls.
void setHost(std::unique_ptr<Host> host);
// The installed host or null.
Host* currentHost();

// The text form of a host value, as the desktop host records it ("true", "4", the text).
std::string hostValueText(const HostValue& value);
