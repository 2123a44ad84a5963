// The messages the processes of a cluster send each other on their channels: one JSON object
// per message, read as strictly as a client's line (a malformed one is refused, never trusted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vs {

struct ClusterMessage {
  // "claim": the sender's player takes the addressed waiting player's seat ("name", "id").
  // "seated": the claim holds; the room is formed ("name", "id", "parid", "yours": the
  //           claimer's parid). "refused": the claimed player is no longer waiting.
  // "msg": one relayed payload ("p"), as older processes send it (relayed payloads go in
  //        batches, below). "leave": the sender's member left the room or is gone.
  // "kick": the addressed connection's device ("device") signed in elsewhere.
  // "invite": the sender's player ("name", "id") invites the addressed one; answered with
  //           "invited" (told) or "notfree". "accept": the addressed player's invitation is
  //           taken ("name", "id"); answered like a claim, "seated" or "refused".
  std::string type;
  std::string process;  // "fp": the sending process
  uint64_t from = 0;    // "fs": the sending process's connection
  uint64_t to = 0;      // "ts": the addressed connection on this process
  std::string name, id, parid, yours, payload, device;
};

// The relayed payloads one process has for connections of another, gathered over one turn of
// its loop and sent as one message, oldest first:
//   {"t":"msgs","fp":"<process>","m":[[<from>,<to>,"<payload>"],...]}
// written and read in exactly this form, without a JSON value per payload. A batch holds at
// least one payload and at most kMaxBatchEntries; the writer ends one once it reaches
// kMaxBatchBytes. A batch malformed in any part is refused whole.
constexpr std::size_t kMaxBatchEntries = 1024;
constexpr std::size_t kMaxBatchBytes = 256 * 1024;

struct RelayedPayload {
  uint64_t from = 0;  // the sending process's connection
  uint64_t to = 0;    // the addressed connection on this process
  std::string payload;
};

struct RelayBatch {
  std::string process;  // the sending process
  // The first `count` are this batch's; the rest are kept (with their buffers) for the next.
  std::vector<RelayedPayload> entries;
  std::size_t count = 0;
};

// True when the text is meant as a batch (starts as one); readRelayBatch then judges it.
bool isRelayBatch(std::string_view text);
bool readRelayBatch(std::string_view text, RelayBatch& batch, std::string& error);
// Writing a batch: begun, each payload appended (`first` for the first), then ended.
void beginRelayBatch(const std::string& process, std::string& out);
void appendRelayed(uint64_t from, uint64_t to, std::string_view payload, bool first, std::string& out);
void endRelayBatch(std::string& out);

// Reads one message; false (with `error`) when it is malformed in any part.
bool readClusterMessage(const std::string& text, ClusterMessage& message, std::string& error);
std::string writeClusterMessage(const ClusterMessage& message);
// A process id: 16 lower-case hex digits.
bool isProcessId(const std::string& text);

}  // namespace vs
