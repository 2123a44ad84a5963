// StageScene: the stage selection of one level. Every stage is a minimap of its starting
// position on a winding path of rows of three, scrolled vertically; a minimap shows the stage
// number and the result so far (stars or the perfect badge). A tap starts the stage in the play
// scene, a drag scrolls. All minimap graphics come from one sprite sheet through one batch node.
// The level is the class-wide m_levelIdx, set before the scene is created.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteBatchNode.h"
#include "ui/TouchSprite.h"
#include "ui/ZVZoomScrollView.h"
#include "ui/ZvLayer.h"

class StageScene : public ZvLayer {
public:
    static int m_levelIdx;

    static constexpr const char* kMinimapSheet = "minimap/minimap.plist";
    static constexpr const char* kMinimapTexture = "minimap/minimap.pvr.ccz";
    static constexpr unsigned kBatchCapacity = 30000;
    static constexpr float kBackKeyDelay = 0.5f;
    static constexpr float kFadeSeconds = 0.5f;

    static ve::Scene* scene();
    static StageScene* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onPause() override;
    void onResume() override;
    void update(float dt) override;
    void onKeyPressed(ve::KeyCode key, ve::Event* event) override;
    void onKeyReleased(ve::KeyCode key, ve::Event* event) override;

    // Builds the stage path into the container and sets the content height.
    void addStage(ve::Node* container);
    bool onClick_Stage(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
    bool onClick_Menu(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
    void onKeyBackTimer(float dt);
    void timer(float dt);

    const std::vector<TouchSprite*>& stageSprites() const { return m_stageSprites; }
    float contentHeight() const { return m_contentHeight; }
    ZVZoomScrollView* scrollView() const { return m_scrollView; }
    ve::Node* container() const { return m_container; }
    ve::Node* batchNode() const { return m_batchNode; }

protected:
    StageScene() = default;
    ~StageScene() override;

private:
    bool m_entered = false;
    std::vector<TouchSprite*> m_stageSprites;  // children of the batch node; element i is stage i
    float m_contentHeight = 0.0f;
    ve::Vec2 m_tapStart;
    ve::Vec2 m_tapLast;
    ve::LayerColor* m_container = nullptr;
    ZVZoomScrollView* m_scrollView = nullptr;
    ve::Node* m_batchNode = nullptr;
};
