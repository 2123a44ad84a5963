// The outbound host calls: each looks its row up in the host method table and goes through
// the installed host; a missing host or method gives the call's default result.
#include "engine/files/JsonText.h"
#include "host/HostCalls.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>
#include <optional>

#include "host/Host.h"
#include "host/HostMethods.h"

namespace {
// Turns plain function calls into table-driven host calls. Each wrapper passes its own name, which
// must match a row of the host method table, and its arguments in the order of that row's
// signature. The shared helper finds host and row and hands back an optional variant. Wrappers
// with a result then unpack the one type they expect and use their default for anything else, so
// an absent host and a wrongly typed answer look the same to the game.
std::optional<HostValue> callHost(const char* wrapper, std::vector<HostValue> arguments = {}) {
  Host* host = currentHost();
  const HostMethod* method = findHostMethod(wrapper);
  if (host == nullptr || method == nullptr) return std::nullopt;
  return host->callStatic(*method, arguments);
}

// An empty optional and a result that holds something other than text both end as "", so callers
// cannot tell them apart.
std::string textResult(const std::optional<HostValue>& result) {
  if (result) {
    if (const auto* text = std::get_if<std::string>(&*result)) return *text;
  }
  return std::string();
}

Json::Value unreachableReply() {
  Json::Value reply(Json::objectValue);
  reply["ret_code"] = kHostUnreachableCode;
  return reply;
}
}  // namespace

void showAd(int kind) { callHost("showAd", {int32_t(kind)}); }
void hideAd() { callHost("hideAd"); }

int showMidAd(int kind) {
  const auto result = callHost("showMidAd", {int32_t(kind)});
  if (result) {
    // Only the int32_t alternative counts; a bool or a 64-bit result falls through to 0.
    if (const auto* value = std::get_if<int32_t>(&*result)) return *value;
  }
  return 0;
}

void hideMidAd() { callHost("hideMidAd"); }
void showFullAd() { callHost("showFullAd"); }
void plusBtn_visible(bool visible, bool enabled) { callHost("plusBtn_visible", {visible, enabled}); }

void goMarketApp(int store, const std::string& packageId) {
  callHost("goMarketApp", {int32_t(store), packageId});
}

// This row names the Java method goMarketApp, so the host gets the same two arguments as from
// goMarketApp, here fixed to 4 and this game's package id.
void gomyapp() { callHost("gomyapp", {int32_t(4), std::string(kOwnPackageId)}); }
void goGoogleZorvane() { callHost("goGoogleZorvane"); }
void goZorvaneYouTube() { callHost("goZorvaneYouTube"); }

bool checkNet() {
  const auto result = callHost("checkNet");
  if (result) {
    if (const auto* value = std::get_if<bool>(&*result)) return *value;
  }
  return false;
}

void sendTrackerInfo(const std::string& screen, const std::string& area, const std::string& action,
                     const std::string& label, int64_t count) {
  // count stays 64-bit because the row's signature ends in J, a Java long.
  callHost("sendTrackerInfo", {screen, area, action, label, count});
}

void sendTrackerScreenInfo(const std::string& screen) { callHost("sendTrackerScreenInfo", {screen}); }
void openUrl(const std::string& address) { callHost("openUrl", {address}); }
void toast(const std::string& text) { callHost("toast", {text}); }
void goshare(int kind) { callHost("goshare", {int32_t(kind)}); }
std::string getDeviceCountry() { return textResult(callHost("getDeviceCountry")); }
std::string getDeviceLanguage() { return textResult(callHost("getDeviceLanguage")); }
std::string getDeviceUuid() { return textResult(callHost("getDeviceUuid")); }

Json::Value zvPlayGameMessage(const Json::Value& request) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "\t";
  const auto result = callHost("zvPlayGameMessage", {Json::writeString(writer, request)});
  if (!result) return unreachableReply();
  const auto* replyText = std::get_if<std::string>(&*result);
  // A void or non-text result and an empty text are answered like an absent host, so the caller
  // gets an object with a ret_code in these cases too.
  if (replyText == nullptr || replyText->empty()) return unreachableReply();

  Json::Value reply;
  if (!ve::parseJsonText(*replyText, reply)) return unreachableReply();
  return reply;
}

std::string gdpr_getDeviceCountry() { return textResult(callHost("gdpr_getDeviceCountry")); }
void gdpr_openUrl(const std::string& address) { callHost("gdpr_openUrl", {address}); }

void cross_goMarketApp(int store, const std::string& packageId) {
  callHost("cross_goMarketApp", {int32_t(store), packageId});
}

void cross_sendAnalytics(const std::string& eventName, const std::string& jsonText) {
  callHost("cross_sendAnalytics", {eventName, jsonText});
}
