// PauseLayer: the modal panel stacked on the play scene while the game is paused. It offers
// sound on/off, leaving to the stage selection after a confirmation, and continuing. One is
// created per play scene and reused for every pause.
#pragma once

#include "engine/scene/Label.h"
#include "ui/TouchSprite.h"
#include "ui/ZvLayer.h"

class PlayScene;

class PauseLayer : public ZvLayer {
public:
    static constexpr float kPauseCheckDelay = 20.0f;

    static PauseLayer* create();
    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    void onKeyPressed(ve::KeyCode key, ve::Event* event) override;
    void onKeyReleased(ve::KeyCode key, ve::Event* event) override;

    bool OnClick_Sound(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
    bool OnClick_Menu(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
    bool OnClick_Continue(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
    void OnClick_Hide_End();
    void popCancel();
    // Match only: a pause that lasts too long gives the match up.
    void pauseCheckTimer(float dt);
    // Match only: starts the pause's limit and shows the seconds left before it gives up.
    void startMatchLimit();
    void matchLimitTimer(float dt);
    ve::Label* matchLimitLabel() const { return m_matchLimitLabel; }

    // The owning play scene (not retained); cleared when the scene goes.
    void setPlayScene(PlayScene* scene) { m_playScene = scene; }
    PlayScene* playScene() const { return m_playScene; }
    // Shows the sound button that matches the current setting.
    void refreshSoundButtons();
    TouchSprite* soundOnButton() const { return m_soundOnBtn; }
    TouchSprite* soundOffButton() const { return m_soundOffBtn; }
    TouchSprite* stageSelectButton() const { return m_stageSelectBtn; }
    TouchSprite* continueButton() const { return m_continueBtn; }

protected:
    PauseLayer() = default;
    ~PauseLayer() override;

private:
    TouchSprite* m_soundOnBtn = nullptr;
    TouchSprite* m_soundOffBtn = nullptr;
    TouchSprite* m_stageSelectBtn = nullptr;
    TouchSprite* m_continueBtn = nullptr;
    PlayScene* m_playScene = nullptr;
    ve::Label* m_matchLimitLabel = nullptr;
    int m_matchSecondsLeft = 0;
};
