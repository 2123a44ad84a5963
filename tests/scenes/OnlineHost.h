// A host for the title's online tests: it records every call and answers device queries as
// a plain desktop would, but its game service answers nothing by itself, so each test says
// exactly which events arrive and when (through the host's message entry point).
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "engine/files/JsonText.h"
#include "host/Host.h"
#include "host/NativeEntryPoints.h"

class OnlineHost : public Host {
 public:
  struct Call {
    std::string function;
    std::vector<std::string> arguments;
  };

  std::optional<HostValue> callStatic(const HostMethod& method, const std::vector<HostValue>& arguments) override {
    Call call{method.wrapper, {}};
    for (const HostValue& argument : arguments) call.arguments.push_back(hostValueText(argument));
    calls.push_back(call);
    const std::string wrapper = method.wrapper;
    if (wrapper == "checkNet") return true;
    if (wrapper == "showMidAd") return int32_t(0);
    if (wrapper == "getDeviceLanguage") return std::string("en_US");
    if (wrapper == "getDeviceCountry" || wrapper == "gdpr_getDeviceCountry") return std::string("US");
    if (wrapper == "getDeviceUuid") return std::string("00000000-0000-4000-8000-000000000000");
    if (wrapper == "zvPlayGameMessage") return std::string(R"({"ret_code":"0"})");
    return std::monostate{};
  }

  // The "command" of every game-service request, in order.
  std::vector<std::string> requests() const {
    std::vector<std::string> commands;
    for (const Json::Value& request : requestObjects()) commands.push_back(request["command"].asString());
    return commands;
  }
  std::vector<Json::Value> requestObjects() const {
    std::vector<Json::Value> objects;
    for (const Call& call : calls) {
      Json::Value request;
      if (call.function == "zvPlayGameMessage" && !call.arguments.empty() &&
          ve::parseJsonObject(call.arguments[0], request)) {
        objects.push_back(request);
      }
    }
    return objects;
  }
  // The argument lists of one wrapper's calls.
  std::vector<std::vector<std::string>> callsOf(const std::string& function) const {
    std::vector<std::vector<std::string>> found;
    for (const Call& call : calls) {
      if (call.function == function) found.push_back(call.arguments);
    }
    return found;
  }

  std::vector<Call> calls;
};

// Posts a game-service event as the device's host does.
inline void postHostEvent(const std::string& command, const std::string& code, const std::string& message = "") {
  Json::Value event(Json::objectValue);
  event["command"] = command;
  event["ret_code"] = code;
  event["ret_msg"] = message;
  NativeZvPlayGameMessageEnd(event.toStyledString());
}
