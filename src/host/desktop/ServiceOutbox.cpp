// The desktop host's durable outbox of record requests.
#include "host/desktop/ServiceOutbox.h"

#include <json/writer.h>

#include <fstream>
#include <iterator>

#include "engine/files/AtomicFile.h"
#include "engine/files/JsonText.h"

namespace {

// Holds record requests from put() until the service is known to have handled them. put() files a
// request under a key that decides what it replaces, takeUnsent() turns waiting entries into
// one-line JSON tagged with a probe count, and confirm() drops those that a later count covers.
// After a reconnect, resendAll() has to come before takeUnsent(), or entries sent on the lost
// connection stay marked as sent. Only the requests reach the disk, so everything loaded starts as
// unsent.
std::string compact(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

}  // namespace

bool ServiceOutbox::keeps(const std::string& command) {
  return command == "changeleaderboard_multiwin" || command == "unlockachivement" || command == "changejavadata";
}

// An empty key means the request is not kept. An unlock with value "a1" gets
// "unlockachivement:a1", so different achievements wait side by side, while the other commands
// have one slot each.
std::string ServiceOutbox::keyOf(const Json::Value& request) {
  if (!request.isObject() || !request["command"].isString()) return std::string();
  const std::string command = request["command"].asString();
  if (!keeps(command)) return std::string();
  if (command != "unlockachivement") return command;
  // One entry per achievement; a key that is no text is the service's to refuse, once.
  return command + ":" + (request["value"].isString() ? request["value"].asString() : std::string());
}

ServiceOutbox::ServiceOutbox(std::string path) : m_path(std::move(path)) { load(); }

void ServiceOutbox::put(const Json::Value& request) {
  const std::string key = keyOf(request);
  if (key.empty()) return;
  bool replaced = false;
  for (Entry& entry : m_entries) {
    if (entry.key != key) continue;
    entry.request = request;
    // Clearing the mark keeps an answer to the older request from removing this newer one.
    entry.sent = false;
    replaced = true;
  }
  if (!replaced) {
    // When full, the entry at the front gives way.
    if (m_entries.size() >= kMostEntries) m_entries.erase(m_entries.begin());
    m_entries.push_back({key, request, false, 0});
  }
  save();
}

std::vector<std::string> ServiceOutbox::takeUnsent(uint64_t probe) {
  std::vector<std::string> lines;
  for (Entry& entry : m_entries) {
    if (entry.sent) continue;
    entry.sent = true;
    entry.probe = probe;
    lines.push_back(compact(entry.request));
  }
  return lines;
}

void ServiceOutbox::confirm(uint64_t answered) {
  const std::size_t before = m_entries.size();
  // Strictly less: an entry sent at probe 3 survives confirm(3) and goes at confirm(4).
  std::erase_if(m_entries, [answered](const Entry& entry) { return entry.sent && entry.probe < answered; });
  if (m_entries.size() != before) save();
}

void ServiceOutbox::resendAll() {
  for (Entry& entry : m_entries) entry.sent = false;
}

void ServiceOutbox::load() {
  if (m_path.empty()) return;
  std::ifstream in(m_path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Json::Value file;
  ve::JsonLimits limits;
  limits.maxBytes = 256 * 1024;
  limits.maxDepth = 8;
  if (text.empty() || !ve::parseJsonObject(text, file, limits) || !file["requests"].isArray()) return;
  for (const Json::Value& request : file["requests"]) {
    if (m_entries.size() >= kMostEntries) break;
    const std::string key = keyOf(request);
    if (key.empty()) continue;
    bool known = false;
    for (const Entry& entry : m_entries) known = known || entry.key == key;
    // Of entries sharing a key, the first in the file wins.
    if (!known) m_entries.push_back({key, request, false, 0});
  }
}

void ServiceOutbox::save() const {
  if (m_path.empty()) return;
  Json::Value file(Json::objectValue);
  file["requests"] = Json::Value(Json::arrayValue);
  for (const Entry& entry : m_entries) file["requests"].append(entry.request);
  const std::string text = compact(file) + "\n";
  // A record that cannot be kept on disk still waits in memory for this run's connection.
  ve::writeFileAtomically(m_path, text.data(), text.size());
}
