// The pause panel: sound switch, leave-to-stage-selection with its confirmation, continue.
#include "play/PauseLayer.h"

#include "app/AppManager.h"
#include "engine/base/Color.h"
#include "play/PlayNodes.h"
#include "host/HostCalls.h"
#include "play/PlayScene.h"
#include "ui/PopLayer.h"

using namespace play;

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

PauseLayer::~PauseLayer() { unschedule(&PauseLayer::pauseCheckTimer); }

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
    m_soundOnBtn = button("game/sound_on.png", clickHandler(&PauseLayer::OnClick_Sound), 260.0f, "soundOn");
    m_soundOffBtn = button("game/sound_off.png", clickHandler(&PauseLayer::OnClick_Sound), 260.0f, "soundOff");
    m_stageSelectBtn = button("game/stageselect.png", clickHandler(&PauseLayer::OnClick_Menu), 170.0f, "stageSelect");
    m_continueBtn = button("game/continue.png", clickHandler(&PauseLayer::OnClick_Continue), 80.0f, "continue");
    refreshSoundButtons();
    return true;
}

void PauseLayer::refreshSoundButtons()
{
    AppManager* app = playApp();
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
    if (PlayScene::m_gamemode != 0) unschedule(&PauseLayer::pauseCheckTimer);
    if (m_playScene == nullptr) return;
    m_playScene->endPause();
    // The play scene keeps this layer retained, so the removal cannot free it under us.
    m_playScene->removeLayerLater(this);
}

void PauseLayer::popCancel() {}

void PauseLayer::pauseCheckTimer(float)
{
    unschedule(&PauseLayer::pauseCheckTimer);
    AppManager* app = playApp();
    toast(app != nullptr ? app->getstringDataStr("pausegametimeerror") : std::string());
    PlayScene::sendLeaveMatch();
    if (m_playScene == nullptr) return;
    m_playScene->getTouchListener()->setEnabled(false);
    m_playScene->replaceWithTitle(1.0f);
}
