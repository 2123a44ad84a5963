// The game service's wire protocol. A connection carries one JSON object per line (UTF-8,
// "\n" ends a line, at most kMaxLineBytes bytes) in both directions. A request line is that
// one object and nothing else: no comments, trailing commas, repeated members or text after
// it; any other line is answered with "onerror" and, before the hello, ends the connection.
// The hello is due within seconds of connecting, and a connection on which nothing arrives
// for a while (empty lines do not count) is closed, so an idle device sends "keepalive".
//
// Client to service: requests {"command": NAME, ...members}. The first request of a device
// connection is the hello:
//   {"command":"hello","device":ID,"secret":SECRET,"name":NAME}
//     ID      1..64 of [A-Za-z0-9_-]; the device's own identifier
//     SECRET  32..128 of [A-Za-z0-9_-]; kept by the device, never shown
//     NAME    the player's display name (invalid UTF-8 replaced by U+FFFD, control bytes
//             dropped, cut to 48 bytes)
//   answer {"command":"hello","ret_code":"0"}, or "1" with "ret_msg" and the connection closed
//   when the device is known with another secret or the members are wrong.
// The first hello of a device registers it with its secret; later hellos must carry the same
// secret. A second live connection of one device replaces the first. New devices from one
// address are registered at a bounded pace; past it the hello is answered "1".
// After the hello the game-service requests: "googlelogin", "googlelogout", "startmatch",
// "googleinvite" (optional "target": a player id from the last "googleinvitelist" answer; only
// that player is invited, otherwise every idle player), "googleinvitelist", "googleinviteview",
// "gcminviteedok", "googleinviteedok" (these three take the newest open invitation, or with
// "from": an inviter's id from the last "googleinvitations" answer, that inviter's),
// "googleinvitations" (the open invitations), "googleinvitedecline" ("from": an inviter's id;
// that invitation is forgotten and the rest listed again),
// "googleleaderboard", "googleachivement", "gamestart", "leavematch", "sendmessage"
// ("ret_msg": text), "changeleaderboard_multiwin" ("value": int), "unlockachivement"
// ("value": text key, "subvalue": int), "changejavadata" ("value": JSON text with the ints
// "m_win", "m_draw", "m_lose"), and "keepalive" (keeps an idle connection open; answered with
// {"command":"keepalive"} so the device hears that the link is alive).
//
// Service to client: events {"command": NAME, "ret_code": CODE, "ret_msg": TEXT} as the game
// reads them ("googlelogin", "googlelogout", "onerror", "gcminviteed", "googleinviteed",
// "onmessage", "onsetdata"), plus four lists for the device's own screens:
//   {"command":"googleleaderboard","ret_code":"0","ret_msg":"{\"leaderboard\":[{\"rank\":1,
//     \"name\":...,\"score\":...},...]}"}   the top ten; the signed-in player's row there carries
//     \"me\":true, and when that player has a score outside the ten, a member \"mine\":{\"rank\":...,
//     \"name\":...,\"score\":...} follows the list (its rank is 1 + the number of higher scores,
//     so equal scores share it)
//   {"command":"googleinvitelist","ret_code":"0","ret_msg":"{\"met\":[{\"id\":...,\"name\":...},...],
//     \"online\":[...]}"}   the players met in a room and those signed in now, newest first, at
//     most kMaxListedPlayers each; only these ids may be a "googleinvite" "target"
//   {"command":"googleachivement","ret_code":"0","ret_msg":"{\"achievements\":[{\"key\":...,
//     \"value\":...},...]}"}   the signed-in player's unlocked achievements
//   {"command":"googleinvitations","ret_code":"0","ret_msg":"{\"invitations\":[{\"id\":...,
//     \"name\":...,\"seconds\":...},...]}"}   the invitations still open for this player, newest
//     first, with the seconds since each was made (an invitation holds while its inviter is
//     connected, signed in and waiting for an answer; asking again makes it new)
// A player keeps at most kMaxAchievementKeys achievement keys: an "unlockachivement" of a new
// key beyond them is answered with "onerror" and kept nowhere; known keys still rise.
// The ends of matches between two devices are kept per room for a while after it ended: a
// device that signs in again after its link was lost across its finish is sent
//   {"command":"onsetdata","ret_code":"0","ret_msg":"{\"setdatacom\":\"endreport\",\"final\":[MAPS,M1,M2,M3]}"}
// with the other side's end report (at once, or as soon as it arrives), or with \"unseen\":true
// instead of \"final\" when its own report never reached the other side; a client that does not
// know the kind ignores it. A "changeleaderboard_multiwin" that raises the score or an
// "unlockachivement" of a match-win achievement from a player whose last match both end reports
// settled as lost or drawn is answered with "onerror" and kept nowhere.
// Every "onmessage" also carries "seq", a number that grows with each relayed message, so no
// two relayed events are the same text. "onsetdata" "setopp" carries "name" and "practice" (true when the opponent is the
// service's practice player).
//
// Faults, for tests; honoured only when the service runs with --faults, otherwise answered
// with "onerror" (which, before a hello, ends the connection). They need no hello:
//   {"command":"fault","action":A,"player":NAME[,"direction":D][,"seconds":S]}
//     A "drop"   relayed messages of the players named NAME are discarded
//       "delay"  they are held back S seconds (0..60), order kept
//       "cut"    the connections of those players are closed at once
//       "clear"  drop and delay are lifted
//     D "from" (messages the player sends), "to" (messages it receives) or "both" (default)
//   answer {"command":"fault","ret_code":"0","ret_msg":"N"}, N the number of connections the
//   player has now; drop and delay stay set for the name until cleared, across reconnections.
#pragma once

#include <cstddef>

namespace vs {

constexpr const char* kDefaultListenAddress = "127.0.0.1";
constexpr unsigned short kDefaultPort = 7401;
constexpr std::size_t kMaxLineBytes = 64 * 1024;
constexpr std::size_t kMaxNameBytes = 48;
constexpr std::size_t kMaxDeviceIdBytes = 64;
constexpr std::size_t kMinSecretBytes = 32;
constexpr std::size_t kMaxSecretBytes = 128;
constexpr int kLeaderboardSize = 10;
constexpr int kMaxAchievementKeys = 64;  // their list stays far below kMaxLineBytes
constexpr const char* kPracticeCountry = "com";

}  // namespace vs
