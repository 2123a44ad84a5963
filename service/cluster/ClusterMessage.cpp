// Reading and writing the messages between processes. Every member is checked for its type
// and bounds; the rules then check that the message fits what this process knows (a room, a
// claim, a connection) before acting on it.
#include "ClusterMessage.h"

#include <json/value.h>
#include <json/writer.h>

#include "CompactJson.h"
#include "PlayerName.h"
#include "RequestLine.h"
#include "ServiceProtocol.h"
#include "ServiceRules.h"
#include "engine/files/JsonText.h"

namespace vs {
namespace {

constexpr std::size_t kMaxParidBytes = 32;

// A missing member arrives as null and fails the type test, and a negative number fails isUInt64.
// Zero is stored in `out` but still reported as false, so 5 is accepted while -5 and 0 are not.
bool readUInt(const Json::Value& value, uint64_t& out) {
  // Whole numbers only (jsoncpp keeps a number with a fraction or exponent as a real).
  if ((value.type() != Json::uintValue && value.type() != Json::intValue) || !value.isUInt64()) return false;
  out = value.asUInt64();
  return out != 0;
}

// The const reference makes a missing key read as null instead of adding it to the object; `out`
// is left as it was on failure.
bool readText(const Json::Value& object, const char* key, std::string& out) {
  const Json::Value& value = object[key];
  if (!value.isString()) return false;
  out = value.asString();
  return true;
}

// The head ends with the quote that opens the process id and kBatchList starts with the one that
// closes it, so exactly the id stands between them. An added space or a different member order
// already makes the text no batch.
constexpr std::string_view kBatchHead = "{\"t\":\"msgs\",\"fp\":\"";
constexpr std::string_view kBatchList = "\",\"m\":[";
// The writer ends a batch past kMaxBatchBytes, so its last payload may go beyond by at most
// one payload escaped (six bytes for a control byte) and its numbers.
constexpr std::size_t kMaxBatchReadBytes = kMaxBatchBytes + 6 * kMaxLineBytes + 256;

// Reads the batch's text from `at` on, one piece at a time; every read is false on a mismatch.
class BatchReader {
 public:
  // The reader holds a view, so the text must outlive it. Give it up after a failed read: number()
  // may stop midway, and text() ending on a backslash leaves m_at past the end, where substr would
  // throw.
  explicit BatchReader(std::string_view text) : m_text(text) {}
  bool literal(std::string_view expected) {
    if (m_text.substr(m_at, expected.size()) != expected) return false;
    m_at += expected.size();
    return true;
  }
  bool literal(char expected) {
    if (m_at >= m_text.size() || m_text[m_at] != expected) return false;
    ++m_at;
    return true;
  }
  // Gives fewer bytes when the text ends early, so the caller has to check the length;
  // readRelayBatch does so through isProcessId.
  std::string_view take(std::size_t count) {
    const std::string_view piece = m_text.substr(m_at, count);
    m_at += piece.size();
    return piece;
  }
  // A whole number above zero in plain digits (no sign, no leading zero, within 64 bits).
  bool number(uint64_t& out) {
    out = 0;
    const std::size_t start = m_at;
    while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9') {
      const auto digit = static_cast<uint64_t>(m_text[m_at] - '0');
      // Tests before multiplying, so `out` cannot wrap. With `out` at 1844674407370955161 a next
      // digit 5 gives exactly UINT64_MAX and passes, while 6 lowers the limit to
      // 1844674407370955160 and is refused.
      if (out > (UINT64_MAX - digit) / 10) return false;
      out = out * 10 + digit;
      ++m_at;
    }
    // Refuses an empty run of digits as well as "0" and "007"; a number accepted here is therefore
    // not zero, as readUInt also demands.
    return m_at > start && m_text[start] != '0';
  }
  // A quoted text, decoded strictly.
  bool text(std::string& out) {
    if (!literal('"')) return false;
    const std::size_t start = m_at;
    for (; m_at < m_text.size(); ++m_at) {
      const char c = m_text[m_at];
      if (c == '\\') {
        // Steps over the escaped character so that \" does not end the text; whether the escape is
        // valid is left to decodeJsonText.
        ++m_at;
      } else if (c == '"') {
        break;
      }
    }
    if (m_at >= m_text.size()) return false;
    const std::string_view body = m_text.substr(start, m_at - start);
    ++m_at;
    return decodeJsonText(body, out);
  }
  bool atEnd() const { return m_at == m_text.size(); }

 private:
  std::string_view m_text;
  std::size_t m_at = 0;
};

}  // namespace

bool isRelayBatch(std::string_view text) { return text.substr(0, kBatchHead.size()) == kBatchHead; }

// The batch object is meant to be used again: `count` is what tells valid entries from old ones,
// so it is zero on each failure, even when some payloads were already read.
bool readRelayBatch(std::string_view text, RelayBatch& batch, std::string& error) {
  batch.count = 0;
  if (text.size() > kMaxBatchReadBytes) {
    error = "a batch beyond its size";
    return false;
  }
  BatchReader reader(text);
  if (!reader.literal(kBatchHead)) {
    error = "not a batch";
    return false;
  }
  batch.process.assign(reader.take(16));
  if (!isProcessId(batch.process) || !reader.literal(kBatchList)) {
    error = "a batch without its sender";
    return false;
  }
  // The body runs before a comma is looked for, so an empty list fails at its missing '[', and so
  // does a comma after the last payload.
  do {
    // Checked before an entry is touched: with 1024 payloads read, a further comma leads here and
    // the whole batch is refused.
    if (batch.count == kMaxBatchEntries) {
      error = "a batch of too many payloads";
      batch.count = 0;
      return false;
    }
    // Grows the vector only when no kept entry is left at this place; otherwise the old entry is
    // overwritten and its string buffer serves again.
    if (batch.entries.size() == batch.count) batch.entries.emplace_back();
    RelayedPayload& entry = batch.entries[batch.count];
    // The order of the reads is the wire format, and the first failure skips the rest. The
    // payload's size is measured after decoding, so escapes do not count against kMaxLineBytes.
    if (!reader.literal('[') || !reader.number(entry.from) || !reader.literal(',') || !reader.number(entry.to) ||
        !reader.literal(',') || !reader.text(entry.payload) || entry.payload.size() > kMaxLineBytes ||
        !reader.literal(']')) {
      error = "a batch with a malformed payload (number " + std::to_string(batch.count + 1) + ")";
      batch.count = 0;
      return false;
    }
    ++batch.count;
  } while (reader.literal(','));
  if (!reader.literal("]}") || !reader.atEnd()) {
    error = "a batch not ended as one";
    batch.count = 0;
    return false;
  }
  return true;
}

// The process id goes in without escaping, so it must be one that isProcessId accepts.
void beginRelayBatch(const std::string& process, std::string& out) {
  out.append(kBatchHead).append(process).append(kBatchList);
}

// Nothing is checked here: a zero `from` or `to` would be written, but the reader refuses it and
// with it the whole batch.
void appendRelayed(uint64_t from, uint64_t to, std::string_view payload, bool first, std::string& out) {
  if (!first) out += ',';
  out += '[';
  out.append(std::to_string(from)).append(1, ',').append(std::to_string(to)).append(1, ',');
  appendJsonString(payload, out);
  out += ']';
}

void endRelayBatch(std::string& out) { out.append("]}"); }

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
  // Cleared once the text has parsed, so no member of an earlier message stays behind in a reused
  // object.
  message = ClusterMessage();
  if (!readText(object, "t", message.type) || !readText(object, "fp", message.process) ||
      !isProcessId(message.process) || !readUInt(object["fs"], message.from) || !readUInt(object["ts"], message.to)) {
    error = "no type, sender or addressee";
    return false;
  }
  const std::string& type = message.type;
  // The name is compared with its cleaned form rather than replaced by it: a name that cleaning
  // would change is refused.
  const auto identity = [&] {
    return readText(object, "name", message.name) && !message.name.empty() &&
           message.name.size() <= kMaxNameBytes && cleanName(message.name) == message.name &&
           readText(object, "id", message.id) && plainId(message.id, 1, kMaxDeviceIdBytes);
  };
  // Stays false for a type that no branch names, so an unknown message is refused.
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
  // The type comes from the wire at whatever length, so the error quotes at most 16 bytes of it.
  if (!good) error = "a \"" + type.substr(0, 16) + "\" message without its members";
  return good;
}

// Writes without checking. The members chosen per type must match those readClusterMessage asks
// for, so a new type or member needs a change in both.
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
