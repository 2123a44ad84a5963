// TitleScene: the main menu. The four single-player levels, the entry points of the online
// features, more games, share and social links, the option panel (sound, review, social page,
// GDPR withdrawal), the quit dialog, the locked-level notice, and on arrival the start-up
// pop-up sequence (cross-promotion images, then the daily attendance reward).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/scene/Scene.h"
#include "multiplayer/ZvPlayGameListener.h"
#include "ui/TouchSprite.h"
#include "ui/ZvLayer.h"

class AppManager;

namespace ve {
class Label;
class Sprite;
}  // namespace ve
class PopLayer;

class TitleScene : public ZvLayer, public ZvPlayGameListener {
 public:
  static constexpr float kLevelFadeSeconds = 0.5f;
  static constexpr float kMoreFadeSeconds = 0.5f;
  static constexpr float kTouchLockSeconds = 3.0f;
  static constexpr const char* kTitleTrack = "Title.ogg";
  static constexpr const char* kVersionText = "Ver 1.3.6GG";
  // The maker's social page: a setting, so that a build can point elsewhere.
  static constexpr const char* kKeySocialPageUrl = "SOCIAL_PAGE_URL";
  static constexpr const char* kDefaultSocialPageUrl = "https://www.facebook.com/zorvanegames";
  static constexpr float kSidePanelParkedX = 480.0f;
  static constexpr float kSidePanelOpenX = 131.0f;
  static constexpr float kSidePanelY = 60.0f;
  static constexpr float kSideSlideSeconds = 0.25f;
  // Node names the scene gives its buttons and dialogs.
  static constexpr const char* kQuitDialogName = "title_quit_dialog";
  static constexpr const char* kNoticeDialogName = "title_notice_dialog";
  static constexpr const char* kAttendanceDialogName = "title_attendance_dialog";
  static constexpr const char* kCrossDialogName = "title_cross_dialog";
  static constexpr const char* kGdprDialogName = "title_gdpr_dialog";
  static constexpr const char* kGdprNoticeDialogName = "title_gdpr_notice_dialog";
  // The warning dialogs of the game service (errors, protocol version, room lost, opponent gone).
  static constexpr const char* kOnlineDialogName = "title_online_dialog";
  // The side-panel swipe: a drag follows the finger at this share once it exceeds the dead
  // zone; a quick swipe further than the distance closes the panel.
  static constexpr float kSwipeFollowShare = 0.3f;
  static constexpr float kSwipeDeadZone = 21.0f;
  static constexpr float kSwipeCloseDistance = 70.0f;
  static constexpr int64_t kSwipeCloseMs = 499;
  // What runs after a sign-in made for it.
  enum PendingAction { kPendingNone = -1, kPendingMatch = 0, kPendingAchievements = 1, kPendingLeaderboards = 2 };

  // One row of the level table.
  struct LevelEntry {
    const char* name;       // node name of the button
    const char* image;
    float x, y;
    int levelIndex;
    int stageCount;         // stored with the application manager when the level opens
    const char* trackerLabel;
    int starRequirement;    // locked while the star total is below it; 0: never locked
  };
  static const LevelEntry kLevels[4];

  // A scene with a new title, registered as a game-service listener and as the current
  // scene for host messages.
  static ve::Scene* scene();
  static TitleScene* create();
  bool init() override;
  ~TitleScene() override;

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;
  void onExitTransitionDidStart() override;
  void update(float dt) override;
  void onKeyPressed(ve::KeyCode key, ve::Event* event) override;
  void onKeyReleased(ve::KeyCode key, ve::Event* event) override;
  void onResume() override;
  void onPause() override;

  // Re-enables touch input; scheduled once by the online actions.
  void changeTouchEnable(float elapsed);

  // Button handlers (touch-sprite callback signature).
  bool onClick_Single1(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_Single2(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_Single3(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_Single4(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_More(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_Back(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_Option(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_OptionExit(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_Sound(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_GameReview(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_OptionGoFaceUrl(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag,
                               bool inside);
  bool onClick_Gdpr(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_GoShare(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_GoFaceUrl(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_GoYoutube(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_MoreQuit(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);

  // Online buttons: the game service's screens, sign-in and sign-out, the match, and the side
  // panel with its swipe.
  bool onClick_MultiPlayer(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_GameLeader(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_GameAchiv(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_GooLogin(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_Gplus(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_Invite(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_InviteView(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_GooLogout(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_GplusBlackBack(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag,
                              bool inside);
  bool onClick_GplusBack(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  void showGplus();
  void showGplusEnd();
  void hideGplus();
  void hideGplusEnd();
  // The sign-in request.
  void OnClick_GooLogin_End();
  // Refreshes the side-panel buttons from the sign-in state.
  void checkGoogleLogin();
  // Acknowledges a pending invitation to the host; true when something was sent.
  bool checkGoogleInvite();

  // Dialog actions.
  void OnClick_Quit_End();
  void OnClick_Quit_Cancel();
  void OnClick_PopEnd_hideMidAd();
  void onClick_Agree();
  void onClick_DisAgree();
  void onClick_Gdpr_Notice_Yes();
  void onClick_Gdpr_Notice_No();
  void onClick_GdprDetailView();
  void onDisAgreeStart();
  void onDisAgreeEnd();

  // Start-up pop-up sequence: at most one dialog per run; true when one was stacked.
  bool checkPopUpProcess();
  void cross_ok();
  void cross_close();

  // ZvPlayGameListener.
  void onLoginSuccess() override;
  void onLoginFail() override;
  void onLogoutSuccess() override;
  void onLogoutFail() override;
  void onLoginInvited() override {}
  void onInvited() override;
  void onError(const std::string& message) override;
  void onMessage(const std::string& message) override;
  void onSetData(const std::string& data) override;

  // State flags.
  bool m_bSlideOpen = false;
  bool m_bSlideMoving = false;
  bool m_bOptionOpen = false;
  bool m_bQuitOpen = false;
  bool m_bNoticeOpen = false;
  int m_starTotal = 0;
  // Online action to run after a sign-in (-1 none) and whether a sign-in was asked for it.
  int m_pendingAction = -1;
  bool m_resumeAfterLogin = false;
  // Where and when (application clock) the touch on the side panel began.
  float m_swipeStartX = 0.0f;
  int64_t m_swipeStartMs = 0;

  // Elements tests and the online services reach.
  TouchSprite* getLevelButton(int level) const { return m_levelButtons[level]; }
  ve::Node* getOptionPanel() const { return m_optionPanel; }
  TouchSprite* getSoundOnButton() const { return m_soundOnButton; }
  TouchSprite* getSoundOffButton() const { return m_soundOffButton; }
  TouchSprite* getGdprButton() const { return m_gdprButton; }
  TouchSprite* getFaceButton() const { return m_faceButton; }
  TouchSprite* getYoutubeButton() const { return m_youtubeButton; }
  ve::Node* getDimOverlay() const { return m_dimOverlay; }
  ve::Node* getSidePanel() const { return m_sidePanel; }

 protected:
  TitleScene() = default;

  void buildBackground();
  void buildMenuButtons();
  void buildSidePanel();
  void buildOptionPanel();
  TouchSprite* addButton(ve::Node* parent, const char* name, const char* image, float x, float y,
                         ClickHandler handler);
  bool isLevelLocked(int level) const;
  bool openLevel(int level, tagCLICK_EVENT_ID event, bool inside);
  void startLevel(int level);
  void openGdprWithdrawal();
  void showLockedNotice(int level);
  void openQuitDialog();
  void closeOptionPanel();
  void openMoreGames();
  void restoreHostButton();
  std::string socialPageUrl() const;
  void leaveTo(ve::Scene* scene, bool fade);
  // The click convention: touch input on and inside, claim began and moved; true on ended.
  bool acceptsClick(tagCLICK_EVENT_ID event, bool inside, bool& act) const;
  // The application manager (null once it is released), the click and effect sounds through
  // it, and whether the player is signed in to the game service.
  static AppManager* manager();
  static void playSound(const char* name);
  static bool signedIn();
  // The button pattern every title handler follows: refuse while the button is not usable,
  // then as acceptsClick decides; claim began and moved; run `action` on a completed tap.
  template <class Action>
  bool clickThen(bool usable, tagCLICK_EVENT_ID event, bool inside, Action&& action) {
    bool act = false;
    if (!usable || !acceptsClick(event, inside, act)) {
      return false;
    }
    if (act) {
      action();
    }
    return true;
  }
  // Online actions: the analytics event of a button (side panel or main menu), the screen
  // lock while an answer is awaited, the action remembered for after a sign-in, the warning
  // dialog, and the start of a match once the opponent's record is known.
  void reportOnline(ve::Ref* sender, const char* sideLabel, const char* mainLabel);
  void lockScreen();
  void signInFor(int action);
  void runPendingAction(int action);
  void showOnlineWarning(const std::string& text);
  void startMatch(bool host);
  // Sends a request that leads to a match and remembers that one was asked for.
  void askForMatch(const char* command);
  // Gives up a match asked for and not started: the service takes the player out of its
  // queue, its invitations or the room just formed.
  void cancelMatchRequest();
  // The gating of the more/quit/options/share/social buttons.
  bool menuButtonsOpen() const;
  bool optionButtonsOpen() const;
  // Start-up pop-ups.
  bool showCrossPromotion();
  bool showAttendanceReward();
  void buildAttendanceDialog();

  TouchSprite* m_levelButtons[4] = {};
  ve::Node* m_background = nullptr;
  ve::Node* m_bottomBar = nullptr;
  TouchSprite* m_faceButton = nullptr;
  TouchSprite* m_youtubeButton = nullptr;
  TouchSprite* m_quitButton = nullptr;
  TouchSprite* m_sideToggle = nullptr;
  TouchSprite* m_dimOverlay = nullptr;
  TouchSprite* m_sidePanel = nullptr;
  TouchSprite* m_sideButtons[7] = {};
  ve::Node* m_optionPanel = nullptr;
  TouchSprite* m_soundOnButton = nullptr;
  TouchSprite* m_soundOffButton = nullptr;
  TouchSprite* m_gdprButton = nullptr;
  bool m_leaving = false;
  // A match asked for (a search, an invitation sent or taken) is the application manager's
  // m_matchAsked: only then does an opponent's record start one, and leaving the title gives
  // the request up. When the title went to the background with a match asked for, on the
  // steady clock (the engine's own clock stops in the background).
  std::chrono::steady_clock::time_point m_backgroundSince{};
  bool m_inBackground = false;
};
