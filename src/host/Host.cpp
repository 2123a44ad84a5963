// The installed host.
#include "host/Host.h"

namespace {
// Holds the one installed host in a function-local static, created on first use. setHost moves a
// new owner into it, which destroys the previous host, and currentHost lends out a raw pointer
// valid until then.
std::unique_ptr<Host>& hostSlot() {
  static std::unique_ptr<Host> host;
  return host;
}

struct ValueText {
  std::string operator()(std::monostate) const { return ""; }
  std::string operator()(bool value) const { return value ? "true" : "false"; }
  std::string operator()(int32_t value) const { return std::to_string(value); }
  std::string operator()(int64_t value) const { return std::to_string(value); }
  std::string operator()(const std::string& value) const { return value; }
};
}  // namespace

void setHost(std::unique_ptr<Host> host) { hostSlot() = std::move(host); }

Host* currentHost() { return hostSlot().get(); }

std::string hostValueText(const HostValue& value) { return std::visit(ValueText{}, value); }
