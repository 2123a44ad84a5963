// The messages the processes of a cluster send each other on their channels: one JSON object
// per message, read as strictly as a client's line (a malformed one is refused, never trusted).
#pragma once

#include <cstdint>
#include <string>

namespace vs {

struct ClusterMessage {
  // "claim": the sender's player takes the addressed waiting player's seat ("name", "id").
  // "seated": the claim holds; the room is formed ("name", "id", "parid", "yours": the
  //           claimer's parid). "refused": the claimed player is no longer waiting.
  // "msg": a relayed payload ("p"). "leave": the sender's member left the room or is gone.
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

// Reads one message; false (with `error`) when it is malformed in any part.
bool readClusterMessage(const std::string& text, ClusterMessage& message, std::string& error);
std::string writeClusterMessage(const ClusterMessage& message);
// A process id: 16 lower-case hex digits.
bool isProcessId(const std::string& text);

}  // namespace vs
