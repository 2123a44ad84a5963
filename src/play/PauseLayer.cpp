// The pause panel: sound switch, leave-to-stage-selection with its confirmation, continue.
#include "play/PauseLayer.h"

#include "app/AppManager.h"
#include "engine/base/Color.h"
#include "play/PlayNodes.h"
#include "host/HostCalls.h"
#include "play/PlayScene.h"
#include "ui/PopLayer.h"

using namespace play;

// Builds the panel shown over a paused game and turns its buttons into calls on the play scene and
// the application manager. init() makes the buttons once, and the OnClick handlers act only when a
// touch ends inside a button. Continue goes through OnClick_Hide_End, which stops the timers, ends
// the pause and asks the scene to remove the layer; leaving goes through a dialog whose yes button
// calls the scene directly. In a match, startMatchLimit runs two timers side by side: one redraws
// the countdown, the other gives the match up.
PauseLayer* PauseLayer::create()
{
    auto* layer = new PauseLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

PauseLayer::~PauseLayer()
{
    unschedule(&PauseLayer::pauseCheckTimer);
    unschedule(&PauseLayer::matchLimitTimer);
}

bool PauseLayer::init()
{
    if (!ZvLayer::init(ve::Color4B(0, 0, 0, 128))) return false;
    setInputEnabled(true);
    ve::Sprite* panel = makeSprite("common/board.png", {0.5f, 0.5f}, {240.0f, 200.0f});
    panel->setName("pausePanel");
    addChild(panel);
    auto button = [&](const char* image, ClickHandler handler, float y, const char* name) {
        TouchSprite* sprite = TouchSprite::create(image, nullptr, nullptr, this, handler);
        sprite->setSelectedImageAutoCreate();
        sprite->setPosition(198.0f, y);
        sprite->setName(name);
        panel->addChild(sprite);
        return sprite;
    };
    // The two sound buttons share one spot in the panel's own coordinates, so exactly one of them
    // may be visible at a time; refreshSoundButtons below makes the first choice.
    m_soundOnBtn = button("game/sound_on.png", clickHandler(&PauseLayer::OnClick_Sound), 260.0f, "soundOn");
    m_soundOffBtn = button("game/sound_off.png", clickHandler(&PauseLayer::OnClick_Sound), 260.0f, "soundOff");
    m_stageSelectBtn = button("game/stageselect.png", clickHandler(&PauseLayer::OnClick_Menu), 170.0f, "stageSelect");
    m_continueBtn = button("game/continue.png", clickHandler(&PauseLayer::OnClick_Continue), 80.0f, "continue");
    refreshSoundButtons();
    // Above the panel: in a match, how long the pause may last.
    m_matchLimitLabel = makeHeadingLabel("", 24.0f, ve::Color4B(255, 255, 255, 255), ve::Color4B(120, 30, 30, 255));
    if (m_matchLimitLabel != nullptr) {
        m_matchLimitLabel->setPosition(240.0f, 380.0f);
        m_matchLimitLabel->setName("pauseLimit");
        m_matchLimitLabel->setVisible(false);
        addChild(m_matchLimitLabel, 1);
    }
    return true;
}

void PauseLayer::startMatchLimit()
{
    unschedule(&PauseLayer::matchLimitTimer);
    scheduleOnce(&PauseLayer::pauseCheckTimer, kPauseCheckDelay);
    m_matchSecondsLeft = static_cast<int>(kPauseCheckDelay);
    // Called directly with a dt of 0 so that the label reads 20 at once; the first scheduled call,
    // a second later, takes it to 19.
    matchLimitTimer(0.0f);
    schedule(&PauseLayer::matchLimitTimer, 1.0f);
}

void PauseLayer::matchLimitTimer(float dt)
{
    // A dt of 0 marks the direct call from startMatchLimit and only draws. The count stops at 0
    // and triggers nothing, since giving up is the job of pauseCheckTimer.
    if (dt > 0.0f && m_matchSecondsLeft > 0) --m_matchSecondsLeft;
    if (m_matchLimitLabel == nullptr) return;
    AppManager* app = playApp();
    std::string text = app != nullptr ? app->getstringDataStr("pauseleft") : std::string();
    const size_t mark = text.find("%s");
    // Only the first mark is replaced; a text without one is shown unchanged, with no number.
    if (mark != std::string::npos) text.replace(mark, 2, std::to_string(m_matchSecondsLeft));
    setTextWithin(m_matchLimitLabel, text, 440.0f);
    // The outline copies of a heading follow its text.
    for (ve::Node* child : m_matchLimitLabel->getChildren()) {
        if (auto* edge = dynamic_cast<ve::Label*>(child)) edge->setString(text);
    }
    m_matchLimitLabel->setVisible(true);
}

void PauseLayer::refreshSoundButtons()
{
    AppManager* app = playApp();
    // Without a manager the sound counts as on, so one button still shows.
    const bool on = app == nullptr || app->getSoundOn();
    m_soundOnBtn->setVisible(on);
    m_soundOffBtn->setVisible(!on);
}

void PauseLayer::onEnter() { ZvLayer::onEnter(); }

void PauseLayer::update(float dt) { ZvLayer::update(dt); }

void PauseLayer::onKeyPressed(ve::KeyCode key, ve::Event* event) { ZvLayer::onKeyPressed(key, event); }

void PauseLayer::onKeyReleased(ve::KeyCode key, ve::Event* event) { ZvLayer::onKeyReleased(key, event); }

bool PauseLayer::OnClick_Sound(ve::Ref* sender, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside)
{
    if (!isTouchInputEnabled() || !inside) return false;
    if (event != CLICK_EVENT_ENDED) return true;
    AppManager* app = playApp();
    if (app == nullptr) return false;
    const bool turnOn = !app->getSoundOn();
    // Only the button on show counts: turning on needs the sound-off button and vice versa.
    if ((turnOn && sender != m_soundOffBtn) || (!turnOn && sender != m_soundOnBtn)) return false;
    // The setting changes first, so the click below is requested with sound already on. Turning
    // off plays no click and stops the background track instead.
    app->setSoundOn(turnOn);
    app->setMusicOn(turnOn);
    m_soundOnBtn->setVisible(turnOn);
    m_soundOffBtn->setVisible(!turnOn);
    if (turnOn) {
        app->playSoundEffect("BTN_CLICK");
    } else {
        app->stopBackgroundTrack();
    }
    return true;
}

bool PauseLayer::OnClick_Menu(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside)
{
    if (!isTouchInputEnabled() || !inside) return false;
    if (event != CLICK_EVENT_ENDED) return true;
    playSound("BTN_CLICK");
    PopLayer* dialog = PopLayer::create();
    if (dialog == nullptr) return true;
    dialog->setName("leaveConfirm");
    dialog->hide_Back_Btn();
    std::string message;
    if (AppManager* app = playApp()) message = app->getstringDataStr(PlayScene::m_gamemode != 0 ? "matchgiveup" : "gamegiveup");
    dialog->setMessage(message);
    const float width = dialog->getPopSize().width;
    // Yes is bound to the play scene and no to this layer, whose popCancel is empty: refusing
    // changes neither the pause nor the match timers.
    dialog->addYesBtn("common/yes.png", width * 0.75f, 65.0f, m_playScene, popAction(&PlayScene::OnClick_Stage_End));
    dialog->addNoBtn("common/no.png", width * 0.25f, 65.0f, this, popAction(&PauseLayer::popCancel));
    if (ve::Node* panel = dialog->getBackground()) {
        panel->setAnchorPoint({0.5f, 0.5f});
        panel->setPosition(240.0f, 200.0f);
    }
    addLayer(dialog, true, 0);
    return true;
}

bool PauseLayer::OnClick_Continue(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside)
{
    if (!isTouchInputEnabled() || !inside) return false;
    if (event != CLICK_EVENT_ENDED) return true;
    playSound("BTN_CLICK");
    OnClick_Hide_End();
    return true;
}

void PauseLayer::OnClick_Hide_End()
{
    // In a match both timers have to stop here, or a player who has resumed would still be put out
    // once the 20 seconds are over.
    if (PlayScene::m_gamemode != 0) unschedule(&PauseLayer::pauseCheckTimer);
    unschedule(&PauseLayer::matchLimitTimer);
    if (m_playScene == nullptr) return;
    m_playScene->endPause();
    // The play scene keeps this layer retained, so the removal cannot free it under us.
    m_playScene->removeLayerLater(this);
}

void PauseLayer::popCancel() {}

void PauseLayer::pauseCheckTimer(float)
{
    unschedule(&PauseLayer::pauseCheckTimer);
    unschedule(&PauseLayer::matchLimitTimer);
    AppManager* app = playApp();
    toast(app != nullptr ? app->getstringDataStr("pausegametimeerror") : std::string());
    // Sent before the scene check, so the leave message goes out even when m_playScene has been
    // cleared.
    PlayScene::sendLeaveMatch();
    if (m_playScene == nullptr) return;
    // Touches on the scene are switched off for the one-second change to the title, so no block or
    // button can be used meanwhile.
    m_playScene->getTouchListener()->setEnabled(false);
    m_playScene->replaceWithTitle(1.0f);
}
