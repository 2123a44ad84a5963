// The title's online services: the game-service buttons with their analytics, the screen
// lock, the action remembered across a sign-in, the side panel's swipe, invitations, the
// warning dialogs, and the start of a match when the opponent's record arrives, including
// hostile records.
#include <gtest/gtest.h>

#include "OnlineHost.h"
#include "e2e/GameDriver.h"
#include "engine/director/TransitionFade.h"
#include "play/PlayScene.h"
#include "scenes/TitleScene.h"
#include "ui/PopLayer.h"

namespace {

// Drives the running game against an OnlineHost that stays silent, so a test taps, reads the
// recorded requests, then posts the answer it wants. An event is queued first and acted on once
// deliver() has stepped the game. The ASSERT macros inside the helpers end just the helper, not
// the test that called it.
class TitleOnlineTest : public ::testing::Test {
 protected:
  // The host goes in before launch(), so calls made while the game starts reach it too. The raw
  // pointer is taken before the move, because setHost() takes the unique_ptr over.
  void SetUp() override {
    auto installed = std::make_unique<OnlineHost>();
    host = installed.get();
    setHost(std::move(installed));
    game.launch();
    ASSERT_TRUE(game.waitForScene<TitleScene>());
    title = game.find<TitleScene>();
    // An attendance dialog may cover the title after launch; the back key closes it, and the touch
    // check below confirms that the menu accepts taps.
    if (game.named(TitleScene::kAttendanceDialogName) != nullptr) {
      game.kit().pressBack();
      game.kit().stepFrames(2);
    }
    ASSERT_TRUE(title->isTouchInputEnabled());
    // Requests and analytics sent during startup are dropped, so a test can compare the whole list
    // with what its own steps caused.
    host->calls.clear();
  }

  // The game mode is static and outlives the fixture. The test that starts a match leaves it at 1,
  // which the next test would otherwise inherit.
  void TearDown() override { PlayScene::m_gamemode = 0; }

  // Lets the message timer hand every queued event to the listeners.
  void deliver() {
    ASSERT_TRUE(game.stepUntil([] { return AppManager::pendingGameMessages().empty(); }, 2.0f));
    game.kit().stepFrames(1);
  }
  void event(const std::string& command, const std::string& code, const std::string& message = "") {
    postHostEvent(command, code, message);
    deliver();
  }
  // Code "0" reports success; the tests use "1" for a failed sign-in or sign-out.
  void signIn() { event("googlelogin", "0"); }
  void openPanel() {
    game.tapNamed("title_side_toggle");
    ASSERT_TRUE(game.stepUntil([&] { return title->m_bSlideOpen; }, 1.0f));
  }
  // The label of the last analytics event and its area.
  std::pair<std::string, std::string> lastTracker() const {
    const auto events = host->callsOf("sendTrackerInfo");
    // With no event recorded the pair is empty, so a comparison fails with a readable message
    // instead of reading back() of an empty list.
    if (events.empty()) return {};
    // Argument 1 comes first and argument 3 second, for example {"MAINMENU", "MAIN_MULTIPLAY"}.
    return {events.back().at(1), events.back().at(3)};
  }
  PopLayer* onlineDialog() { return game.named<PopLayer>(TitleScene::kOnlineDialogName); }
  std::string dialogText() {
    PopLayer* dialog = onlineDialog();
    return dialog && dialog->getMessageLabel() ? dialog->getMessageLabel()->getString() : "<none>";
  }
  void closeDialogWithOk() {
    PopLayer* dialog = onlineDialog();
    ASSERT_NE(dialog, nullptr);
    TouchSprite* ok = nullptr;
    // The last visible button wins, which picks OK as long as it is the one button shown.
    for (TouchSprite* button : ve::findAllNodesByType<TouchSprite>(dialog)) {
      if (button->isVisible()) ok = button;  // the close button is hidden
    }
    ASSERT_NE(ok, nullptr);
    game.tap(ok);
    game.kit().stepFrames(2);
    EXPECT_EQ(onlineDialog(), nullptr);
  }
  std::string text(const char* key) { return game.manager()->getstringDataStr(key); }
  // Signed in, the multiplayer button asks for a match; the requests start empty again.
  void askForMatch() {
    signIn();
    host->calls.clear();
    game.tapNamed("title_multi");
    // The list must hold this one request: a second entry would mean that signing in had already
    // triggered something.
    ASSERT_EQ(host->requests(), std::vector<std::string>{"startmatch"});
    host->calls.clear();
  }

  GameDriver game;
  // Not owned: it points into the host handed to setHost().
  OnlineHost* host = nullptr;
  // Found once in SetUp and not refreshed, so it must not be used after the title has given way to
  // another scene.
  TitleScene* title = nullptr;
};

// Gives the text as a dialog shows it, where '|' stands for a line break: "a|b" becomes two lines.
std::string withBreaks(std::string text) {
  for (char& c : text) {
    if (c == '|') c = '\n';
  }
  return text;
}

}  // namespace

TEST_F(TitleOnlineTest, SignedOutButtonsSignInAndRunTheirActionOnlyAfterASuccess) {
  const struct {
    const char* button;
    const char* label;
    const char* afterSignIn;
  } cases[] = {{"title_multi", "MAIN_MULTIPLAY", "startmatch"},
               {"title_leader", "MAIN_LEADERBOARDS", "googleleaderboard"},
               {"title_achieve", "MAIN_ACHIEVEMENTS", "googleachivement"}};
  // The rounds share one running game, so each half ends with a sign-out to give the next one a
  // signed-out start.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // A failed sign-in drops the remembered action.
    host->calls.clear();
    game.tapNamed(c.button);
    EXPECT_EQ(host->requests(), std::vector<std::string>{"googlelogin"});
    EXPECT_EQ(lastTracker(), std::make_pair(std::string("MAINMENU"), std::string(c.label)));
    EXPECT_FALSE(title->isTouchInputEnabled()) << "the screen waits for the answer";
    event("googlelogin", "1");
    EXPECT_TRUE(title->isTouchInputEnabled());
    // This later success must not run the action that the failed sign-in dropped, so the request
    // list still holds the single "googlelogin".
    event("googlelogin", "0");
    EXPECT_EQ(host->requests(), std::vector<std::string>{"googlelogin"});
    event("googlelogout", "0");

    // A successful one runs it without another tap, once.
    host->calls.clear();
    game.tapNamed(c.button);
    event("googlelogin", "0");
    EXPECT_EQ(host->requests(), (std::vector<std::string>{"googlelogin", c.afterSignIn}));
    // A repeated success proves that the remembered action was used up: the count stays at 2.
    event("googlelogin", "0");
    EXPECT_EQ(host->requests().size(), 2u);
    event("googlelogout", "0");
  }
}

TEST_F(TitleOnlineTest, InvitationButtonsWhileSignedOutOnlySignIn) {
  // The buttons are disabled while signed out; their handlers are called as a tap would.
  for (const bool inviteView : {false, true}) {
    host->calls.clear();
    // The open flag is set directly, without sliding the panel, and put back before the event so
    // that the next round starts closed.
    title->m_bSlideOpen = true;
    EXPECT_TRUE(inviteView ? title->onClick_InviteView(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true)
                           : title->onClick_Invite(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true));
    title->m_bSlideOpen = false;
    event("googlelogin", "0");
    // Unlike the title's three buttons, an invitation tap is not remembered: the sign-in succeeds
    // and no invitation request follows.
    EXPECT_EQ(host->requests(), std::vector<std::string>{"googlelogin"});
    EXPECT_TRUE(host->callsOf("sendTrackerInfo").empty());
    event("googlelogout", "0");
  }
}

TEST_F(TitleOnlineTest, SignedInButtonsOpenTheServiceScreensAndReportWhereTheyWereTapped) {
  TouchSprite* signInButton = game.named<TouchSprite>("side_signin");
  TouchSprite* signOutButton = game.named<TouchSprite>("side_signout");
  ASSERT_TRUE(signInButton && signOutButton);
  EXPECT_TRUE(signInButton->isVisible());
  EXPECT_FALSE(game.named<TouchSprite>("side_invite")->isEnabled());
  signIn();
  EXPECT_FALSE(signInButton->isVisible());
  EXPECT_TRUE(signOutButton->isVisible());
  for (const char* name : {"side_multi", "side_achieve", "side_leader", "side_friend", "side_invite"}) {
    EXPECT_TRUE(game.named<TouchSprite>(name)->isEnabled()) << name;
  }

  game.tapNamed("title_leader");
  EXPECT_EQ(host->requests(), std::vector<std::string>{"googleleaderboard"});
  EXPECT_TRUE(title->isTouchInputEnabled()) << "no answer is awaited";
  game.tapNamed("title_side_toggle");
  EXPECT_EQ(lastTracker(), std::make_pair(std::string("MAINMENU"), std::string("GOOGLEGAME")));
  openPanel();

  const struct {
    const char* button;
    const char* label;
    const char* request;
  } cases[] = {{"side_leader", "SIDE_LEADERBOARDS", "googleleaderboard"},
               {"side_achieve", "SIDE_ACHIEVEMENTS", "googleachivement"},
               {"side_friend", "INVITEFRIEND", "googleinvite"},
               {"side_invite", "INVITATION", "googleinviteview"},
               {"side_multi", "SIDE_MULTIPLAY", "startmatch"}};
  // The multiplayer row comes last because its request locks the screen, which would block a later
  // tap and which the checks after the loop rely on.
  for (const auto& c : cases) {
    host->calls.clear();
    game.tapNamed(c.button);
    EXPECT_EQ(host->requests(), std::vector<std::string>{c.request}) << c.button;
    EXPECT_EQ(lastTracker(), std::make_pair(std::string("SIDEBAR"), std::string(c.label)));
  }
  EXPECT_FALSE(title->isTouchInputEnabled()) << "a match request locks the screen";
  // No answer is ever posted, so it is time alone that ends the lock here.
  game.kit().stepSeconds(TitleScene::kTouchLockSeconds + 0.1f);
  EXPECT_TRUE(title->isTouchInputEnabled());

  host->calls.clear();
  game.tapNamed("side_signout");
  EXPECT_EQ(host->requests(), std::vector<std::string>{"googlelogout"});
  event("googlelogout", "1");
  EXPECT_TRUE(signOutButton->isVisible()) << "a failed sign-out keeps the player signed in";
  event("googlelogout", "0");
  EXPECT_TRUE(signInButton->isVisible());
  EXPECT_FALSE(game.named<TouchSprite>("side_multi")->isEnabled());
}

TEST_F(TitleOnlineTest, SwipeOnTheSidePanelFollowsTheFingerAndClosesOnlyWhenQuick) {
  openPanel();
  ve::Node* panel = title->getSidePanel();
  // A spot on the panel between its buttons.
  const ve::Vec2 start(200.0f, 645.0f);

  const struct {
    float dx;
    float seconds;
    float heldX;  // panel x while the finger is still down
    bool closes;
  } cases[] = {{60.0f, 0.1f, 131.0f, false}, {80.0f, 0.6f, 155.0f, false}, {80.0f, 0.4f, 155.0f, true}};
  // The rows bracket both limits: 60 in 0.1 s is quick but too short, 80 in 0.6 s is far enough
  // but too slow, 80 in 0.4 s closes. The closing row must be last, since the others need an open
  // panel. Between 60 and 80 the held position grows from 131 to 155, so the panel moves 1.2 for
  // each unit of the finger.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    game.kit().touchDown(start);
    // The time passes before the finger moves, so holding still counts towards the duration of the
    // swipe.
    game.kit().stepSeconds(c.seconds);
    game.kit().touchMove(start.x + c.dx, start.y);
    EXPECT_FLOAT_EQ(panel->getPositionX(), c.heldX);
    game.kit().touchUp(start.x + c.dx, start.y);
    EXPECT_EQ(title->m_bSlideMoving, c.closes);
    if (!c.closes) {
      // A swipe that does not close puts the panel back on release, with no frame stepped in
      // between.
      EXPECT_FLOAT_EQ(panel->getPositionX(), TitleScene::kSidePanelOpenX);
    }
    // Long enough for the closing slide to finish, so the flag and the parked position can be
    // checked.
    game.kit().stepSeconds(0.4f);
    EXPECT_EQ(title->m_bSlideOpen, !c.closes);
  }
  EXPECT_FLOAT_EQ(panel->getPositionX(), TitleScene::kSidePanelParkedX);
}

TEST_F(TitleOnlineTest, InvitationWhileTheTitleIsShownIsAcknowledgedAtOnce) {
  event("googleinviteed", "0");
  EXPECT_EQ(host->requests(), std::vector<std::string>{"googleinviteedok"});
  EXPECT_FALSE(game.manager()->m_invited);
}

TEST_F(TitleOnlineTest, ErrorAndRoomEventsShowAWarningThatOkCloses) {
  signIn();
  game.tapNamed("title_multi");
  ASSERT_FALSE(title->isTouchInputEnabled());
  event("onerror", "1", "no room|try later");
  // The host's message is put in brackets after an empty first line, and its '|' becomes a line
  // break.
  EXPECT_EQ(dialogText(), "\n[no room\ntry later]");
  game.kit().stepSeconds(TitleScene::kTouchLockSeconds + 0.1f);
  EXPECT_FALSE(title->isTouchInputEnabled()) << "the lock's end does not unlock the menu under the dialog";
  closeDialogWithOk();
  EXPECT_TRUE(title->isTouchInputEnabled());

  const struct {
    const char* setdatacom;
    const char* key;
  } cases[] = {{"disconroom", "roomdisconnected"}, {"oppout", "oppout"}};
  for (const auto& c : cases) {
    event("onsetdata", "0", std::string(R"({"setdatacom":")") + c.setdatacom + "\"}");
    EXPECT_EQ(dialogText(), withBreaks(text(c.key)));
    closeDialogWithOk();
  }
  // None of these three may open a dialog: a word that calls for no warning, an array where the
  // text belongs, and deeply nested brackets that never close.
  event("onsetdata", "0", R"({"setdatacom":"myoutend"})");
  event("onsetdata", "0", R"({"setdatacom":["disconroom"]})");
  event("onsetdata", "0", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[");
  EXPECT_EQ(onlineDialog(), nullptr);
}

TEST_F(TitleOnlineTest, AnotherProtocolVersionIsRefusedAndTheRoomLeft) {
  // Newer, older, fractional and beyond 32 bits: each is another version. Mistyped members read
  // as 0, as every integer member does.
  for (const char* version : {"1", "-1", "0.5", "4294967296"}) {
    SCOPED_TRACE(version);
    askForMatch();
    // Version 0 is the one accepted. Cut down to a 32-bit integer, both 0.5 and 4294967296 (2 to
    // the 32nd) would become 0 and pass, so the comparison has to see the full number. The
    // mixed-case command also shows that its case does not matter.
    event("onmessage", "0", std::string(R"({"command":"SendSaveData","win":1,"lose":1,"ver":)") + version + "}");
    EXPECT_EQ(host->requests(), std::vector<std::string>{"leavematch"});
    EXPECT_EQ(dialogText(), withBreaks(text("gameprotocolversionerror")));
    EXPECT_FALSE(game.inTransition());
    closeDialogWithOk();
    // This record has the right version, but the request ended with the refusal.
    event("onmessage", "0", R"({"command":"sendsavedata","ver":0})");
    EXPECT_FALSE(game.inTransition()) << "the refused room starts nothing afterwards";
    // Signing out lets askForMatch() begin the next round from the same state.
    event("googlelogout", "0");
  }

  askForMatch();
  for (const char* payload : {R"({"command":"sendmydata","ver":0})", "not json", R"(["sendsavedata"])",
                              R"({"command":7,"ver":0})"}) {
    // Another command, broken JSON, an array and a numeric command are ignored while the request
    // is open: they neither start the match nor leave the room.
    event("onmessage", "0", payload);
    EXPECT_TRUE(host->requests().empty()) << payload;
    EXPECT_FALSE(game.inTransition()) << payload;
  }
}

TEST_F(TitleOnlineTest, ARecordThisTitleDidNotAskForStartsNothing) {
  // The last opponent's record after a match that ended on the clock reaches the new title.
  signIn();
  event("onmessage", "0", R"({"command":"sendsavedata","win":1,"lose":1,"ver":0})");
  // A wrong version goes unanswered as well when no match was asked for: no warning and no
  // "leavematch".
  event("onmessage", "0", R"({"command":"sendsavedata","win":1,"lose":1,"ver":3})");
  EXPECT_FALSE(game.inTransition());
  EXPECT_EQ(onlineDialog(), nullptr);
  // Nothing was asked for, so leaving the title gives nothing up.
  game.tap(title->getLevelButton(0));
  ASSERT_TRUE(game.inTransition());
  game.kit().stepFrames(1);
  EXPECT_TRUE(host->requests().empty());
}

TEST_F(TitleOnlineTest, LeavingTheTitleGivesUpTheMatchAskedFor) {
  askForMatch();
  // A moment in the background keeps the request (a longer absence is a test of the real
  // programs: it is measured on the wall clock).
  game.kit().enterBackground();
  game.kit().enterForeground();
  EXPECT_TRUE(host->requests().empty());
  // The match request locked the screen, so the lock has to run out before the level button can
  // take the tap.
  game.kit().stepSeconds(TitleScene::kTouchLockSeconds + 0.1f);
  ASSERT_TRUE(title->isTouchInputEnabled());
  game.tap(title->getLevelButton(0));
  ASSERT_TRUE(game.inTransition());
  game.kit().stepFrames(1);
  EXPECT_EQ(host->requests(), std::vector<std::string>{"leavematch"});
}

TEST_F(TitleOnlineTest, OpponentRecordStartsTheMatchOnceWithTheHostChosen) {
  askForMatch();
  AppManager* app = game.manager();
  // With 3 wins here against 2 in the record, the local player becomes the guest.
  app->m_myInfo->m_win = 3;
  app->m_myInfo->m_lose = 1;
  app->setStartFlag(true);  // must be cleared: the guest does not start the maps
  // Fewer wins than the local player: the local player is the guest. Hostile extras and a
  // repeated record change nothing.
  const std::string record =
      R"({"command":"sendsavedata","win":2,"lose":"9","ver":0,"country":"KR","extra":{"deep":[[[1]]]}})";
  postHostEvent("onmessage", "0", record);
  deliver();
  ASSERT_TRUE(game.inTransition());
  EXPECT_NE(dynamic_cast<ve::TransitionFade*>(game.kit().runningScene()), nullptr);
  EXPECT_EQ(PlayScene::m_gamemode, 1);
  EXPECT_FALSE(app->getStartFlag());
  EXPECT_EQ(app->m_oppInfo->m_win, 2);
  EXPECT_EQ(app->m_oppInfo->m_lose, 0) << "a text where a number belongs reads as 0";
  EXPECT_EQ(app->m_oppInfo->m_country, "KR");
  EXPECT_FALSE(title->isTouchInputEnabled());
  EXPECT_EQ(host->requests(), std::vector<std::string>{"gamestart"});
  // Arrives while the fade is still running, with a win count far beyond an integer's range; a
  // second "gamestart" would show that the record had been taken again.
  postHostEvent("onmessage", "0", R"({"command":"sendsavedata","win":1e300,"lose":5,"ver":0})");
  deliver();
  EXPECT_EQ(host->requests(), std::vector<std::string>{"gamestart"}) << "the second record starts nothing";
  EXPECT_TRUE(game.waitForScene<PlayScene>());
}
