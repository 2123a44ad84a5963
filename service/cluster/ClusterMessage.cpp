// Reading and writing the messages between processes. Every member is checked for its type
// and bounds; the rules then check that the message fits what this process knows (a room, a
// claim, a connection) before acting on it.
#include "ClusterMessage.h"

#include <json/value.h>
#include <json/writer.h>

#include "PlayerName.h"
#include "ServiceProtocol.h"
#include "ServiceRules.h"
#include "engine/files/JsonText.h"

namespace vs {
namespace {

constexpr std::size_t kMaxParidBytes = 32;

bool readUInt(const Json::Value& value, uint64_t& out) {
  // Whole numbers only (jsoncpp keeps a number with a fraction or exponent as a real).
  if ((value.type() != Json::uintValue && value.type() != Json::intValue) || !value.isUInt64()) return false;
  out = value.asUInt64();
  return out != 0;
}

bool readText(const Json::Value& object, const char* key, std::string& out) {
  const Json::Value& value = object[key];
  if (!value.isString()) return false;
  out = value.asString();
  return true;
}

}  // namespace

bool isProcessId(const std::string& text) {
  if (text.size() != 16) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool readClusterMessage(const std::string& text, ClusterMessage& message, std::string& error) {
  Json::Value object;
  ve::JsonLimits limits;
  limits.maxBytes = kMaxLineBytes * 2 + 1024;  // a payload escaped at most twice over, and the envelope
  limits.maxDepth = 2;
  if (!ve::parseJsonObject(text, object, limits)) {
    error = "not a JSON object within the size";
    return false;
  }
  message = ClusterMessage();
  if (!readText(object, "t", message.type) || !readText(object, "fp", message.process) ||
      !isProcessId(message.process) || !readUInt(object["fs"], message.from) || !readUInt(object["ts"], message.to)) {
    error = "no type, sender or addressee";
    return false;
  }
  const std::string& type = message.type;
  const auto identity = [&] {
    return readText(object, "name", message.name) && !message.name.empty() &&
           message.name.size() <= kMaxNameBytes && cleanName(message.name) == message.name &&
           readText(object, "id", message.id) && plainId(message.id, 1, kMaxDeviceIdBytes);
  };
  bool good = false;
  if (type == "claim" || type == "invite" || type == "accept") {
    good = identity();
  } else if (type == "seated") {
    good = identity() && readText(object, "parid", message.parid) && plainId(message.parid, 1, kMaxParidBytes) &&
           readText(object, "yours", message.yours) && plainId(message.yours, 1, kMaxParidBytes) &&
           message.parid != message.yours;
  } else if (type == "refused" || type == "leave" || type == "invited" || type == "notfree") {
    good = true;
  } else if (type == "msg") {
    good = readText(object, "p", message.payload) && message.payload.size() <= kMaxLineBytes;
  } else if (type == "kick") {
    good = readText(object, "device", message.device) && plainId(message.device, 1, kMaxDeviceIdBytes);
  }
  if (!good) error = "a \"" + type.substr(0, 16) + "\" message without its members";
  return good;
}

std::string writeClusterMessage(const ClusterMessage& message) {
  Json::Value object(Json::objectValue);
  object["t"] = message.type;
  object["fp"] = message.process;
  object["fs"] = Json::UInt64(message.from);
  object["ts"] = Json::UInt64(message.to);
  if (message.type == "claim" || message.type == "seated" || message.type == "invite" || message.type == "accept") {
    object["name"] = message.name;
    object["id"] = message.id;
  }
  if (message.type == "seated") {
    object["parid"] = message.parid;
    object["yours"] = message.yours;
  }
  if (message.type == "msg") object["p"] = message.payload;
  if (message.type == "kick") object["device"] = message.device;
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, object);
}

}  // namespace vs
