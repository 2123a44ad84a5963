// Small checks and texts the service's rules share: plain ids, whole numbers in range, the
// shown form of a command and the "setmy" report of a member's identity.
#pragma once

#include <json/value.h>

#include <array>
#include <cstdint>
#include <string>

#include "CompactJson.h"
#include "ServiceRoom.h"

namespace vs {

inline bool plainId(const std::string& text, std::size_t low, std::size_t high) {
  if (text.size() < low || text.size() > high) return false;
  for (const char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// A command for log lines and replies: printable, short.
inline std::string shownCommand(const std::string& command) {
  std::string text;
  for (const char c : command.substr(0, 40)) text += (c >= 0x20 && c < 0x7f) ? c : '?';
  return text;
}

inline bool isInteger(const Json::Value& value, int64_t low, int64_t high, int64_t& out) {
  if (!value.isInt64()) return false;
  if (value.isDouble() && value.asDouble() != static_cast<double>(value.asInt64())) return false;
  const int64_t number = value.asInt64();
  if (number < low || number > high) return false;
  out = number;
  return true;
}

constexpr int64_t kMaxCount = 1000000000;
constexpr std::size_t kMaxInvitations = 8;  // open invitations one player keeps
constexpr std::size_t kMaxListedPlayers = 20;  // players in each list of whom to invite
constexpr std::size_t kMaxPlayersMet = 50;  // players met that the store keeps for each player
// Per-minute buckets kept at once; past it the refilled ones (which change nothing) go.
constexpr std::size_t kMaxBuckets = 4096;

// The "setmy" report of a member's own identity, as sign-in and a new room send it.
inline Json::Value setMyPayload(const Member& member) {
  Json::Value my(Json::objectValue);
  my["setdatacom"] = "setmy";
  my["name"] = member.name;
  my["realname"] = member.name;
  my["id"] = member.playerId;
  my["parid"] = member.parid;
  return my;
}

// setMyPayload's value as compactJson writes it (members in key order), without building it.
inline std::string setMyText(const Member& member) {
  std::string out("{\"id\":");
  appendJsonString(member.playerId, out);
  out += ",\"name\":";
  appendJsonString(member.name, out);
  out += ",\"parid\":";
  appendJsonString(member.parid, out);
  out += ",\"realname\":";
  appendJsonString(member.name, out);
  out += ",\"setdatacom\":\"setmy\"}";
  return out;
}

// What a new room tells `me`, in order: its own identity ("onsetdata" "setmy"), the other
// member's ("onmessage" "sendmydata") and the other's name ("onsetdata" "setopp"). Each is
// {command, payload text}, the payloads written as compactJson writes their objects.
// The "onsetdata" "setmy" line as compactJson writes setData(setMyPayload(member)), in one step.
inline std::string setMyLine(const Member& member) {
  std::string setMy;
  setMy.reserve(160 + 2 * member.name.size());
  setMy.append("{\"command\":\"onsetdata\",\"ret_code\":\"0\",\"ret_msg\":\"{\\\"id\\\":");
  appendJsonStringInString(member.playerId, setMy);
  setMy += ",\\\"name\\\":";
  appendJsonStringInString(member.name, setMy);
  setMy += ",\\\"parid\\\":";
  appendJsonStringInString(member.parid, setMy);
  setMy += ",\\\"realname\\\":";
  appendJsonStringInString(member.name, setMy);
  setMy += ",\\\"setdatacom\\\":\\\"setmy\\\"}\"}";
  return setMy;
}

// roomEvents' lines (each event as compactJson writes it), written in one step each.
inline std::array<std::string, 3> roomLines(const Member& me, const Member& opp) {
  const char* practice = opp.isPractice() ? "true" : "false";
  std::string identity(
      "{\"command\":\"onmessage\",\"ret_code\":\"0\",\"ret_msg\":\"{\\\"command\\\":\\\"sendmydata\\\",\\\"id\\\":");
  appendJsonStringInString(opp.playerId, identity);
  identity += ",\\\"name\\\":";
  appendJsonStringInString(opp.name, identity);
  identity += ",\\\"parid\\\":";
  appendJsonStringInString(opp.parid, identity);
  identity.append(",\\\"practice\\\":").append(practice).append(",\\\"realname\\\":");
  appendJsonStringInString(opp.name, identity);
  identity += "}\"}";
  std::string other("{\"command\":\"onsetdata\",\"ret_code\":\"0\",\"ret_msg\":\"{\\\"name\\\":");
  appendJsonStringInString(opp.name, other);
  other.append(",\\\"practice\\\":").append(practice).append(",\\\"setdatacom\\\":\\\"setopp\\\"}\"}");
  return {setMyLine(me), std::move(identity), std::move(other)};
}

struct RoomEvent {
  const char* command;
  std::string payload;
};
inline std::array<RoomEvent, 3> roomEvents(const Member& me, const Member& opp) {
  const char* practice = opp.isPractice() ? "true" : "false";
  std::string identity("{\"command\":\"sendmydata\",\"id\":");
  appendJsonString(opp.playerId, identity);
  identity += ",\"name\":";
  appendJsonString(opp.name, identity);
  identity += ",\"parid\":";
  appendJsonString(opp.parid, identity);
  identity.append(",\"practice\":").append(practice).append(",\"realname\":");
  appendJsonString(opp.name, identity);
  identity += '}';
  std::string other("{\"name\":");
  appendJsonString(opp.name, other);
  other.append(",\"practice\":").append(practice).append(",\"setdatacom\":\"setopp\"}");
  return {RoomEvent{"onsetdata", setMyText(me)}, RoomEvent{"onmessage", std::move(identity)},
          RoomEvent{"onsetdata", std::move(other)}};
}

}  // namespace vs
