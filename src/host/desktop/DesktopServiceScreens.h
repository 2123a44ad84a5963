// DesktopServiceScreens: which game-service screen the desktop host shows, driven by what the
// game asks of the service and what the service answers (all on the engine thread):
// - "googlelogin": a progress screen until the answer; a failed sign-in says so plainly with
//   Retry (asks again) and Close;
// - "startmatch": the waiting room with the seconds waited and Cancel (the request
//   "leavematch"), closed when an opponent is seated; a practice opponent is announced first;
// - the leaderboard and achievement lists, each with Close;
// - the list of whom to invite (players met before, then players online), a page at a time
//   with More; a chosen row invites that player alone (the request "googleinvite" with its
//   "target");
// - the invitations inbox ("googleinvitations": who invited and how long ago), which the host
//   asks for when the game opens its invitations or acknowledges one that came: Accept on a
//   row takes that invitation ("googleinviteedok" with the inviter's id in "from"; the inbox
//   stays until the room is formed), Decline forgets it ("googleinvitedecline"), Close leaves
//   them all open.
// A service error while sign-in or the waiting room shows, or in answer to the inbox's
// Accept, is told on that screen instead of reaching the game.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <string>

class DesktopServiceScreens {
 public:
  static constexpr float kPracticeNoticeSeconds = 2.0f;
  static constexpr std::size_t kInviteRowsPerPage = 6;

  // The game sent this request to the service.
  void onRequest(const std::string& command);
  // The service sent this event to the game (which has it already).
  void onEvent(const Json::Value& event);
  // The service failed a request with this text; true when a screen told the player, so the
  // game need not hear it.
  bool onError(const std::string& text);
  void onList(const std::string& command, const std::string& listText);

 private:
  enum class Kind { kNone, kSignIn, kSignInFailed, kWaiting, kList, kInbox };
  // The kind of the screen shown now, kNone when it is gone (closed or left with its scene).
  Kind shown() const;
  void showSignIn();
  void showSignInFailed();
  void showWaiting();
  void showPracticeArrival();
  void closeShown();
  // The invite list's page from row `first` on.
  void showInvitePage(const std::string& listText, std::size_t first);
  void showInbox(const std::string& listText);

  Kind m_kind = Kind::kNone;
  // Said on the next inbox shown (an invitation that could not be taken), then cleared.
  std::string m_inboxNotice;
  // An Accept was sent from the inbox, and neither the room nor an error has come yet.
  bool m_inboxAccepting = false;
  // The inbox was asked for again after an error, and has not come yet.
  bool m_inboxAsked = false;
};
