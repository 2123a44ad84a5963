// Logo: builds the logo screen and counts the one-second ticks until it leaves for the title
// scene or the more-games page.
#include "app/Logo.h"

#include "app/AppManager.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/director/TransitionSlideInR.h"
#include "engine/scene/Sprite.h"
#include "host/HostCalls.h"
#include "more/CrossManager.h"
#include "more/MoreManager.h"
#include "more/MoreScene.h"
#include "scenes/TitleScene.h"

// Shows a white screen with a centred logo and leaves it after a fixed number of timer ticks. The
// constructor starts the timer, init builds the sprites, and the third one-second tick replaces
// the running scene. That tick chooses between the more-games page and the title scene from the
// invitation flag, the launch count and the page's readiness.
Logo::Logo() { schedule(&Logo::timer, kTimerInterval); }

ve::Scene* Logo::scene() {
  ve::Scene* scene = ve::Scene::create();
  if (Logo* layer = Logo::create()) {
    scene->addChild(layer);
  }
  return scene;
}

// The layer is autoreleased, so the caller must add it to a parent, as scene() does, to keep it.
Logo* Logo::create() {
  Logo* layer = new Logo();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool Logo::init() {
  if (!ZvLayer::init()) {
    return false;
  }
  const ve::Size visible = ve::Director::getInstance()->getVisibleSize();
  const ve::Vec2 centre(visible.width / 2.0f, visible.height / 2.0f);

  ve::Sprite* white = ve::Sprite::create();
  // The sprite has no image; the rectangle gives it a size, and the colour fills it.
  white->setTextureRect(ve::Rect(0.0f, 0.0f, 480.0f, 800.0f));
  white->setColor(ve::Color3B::WHITE);
  white->setPosition(centre);
  addChild(white);

  // A logo image that cannot be loaded leaves the plain white screen, and init still succeeds.
  if (ve::Sprite* logo = ve::Sprite::create("logo/logo_m.png")) {
    logo->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
    logo->setPosition(centre);
    logo->setName("logo");
    addChild(logo);
  }
  sendTrackerScreenInfo("LOGO");
  return true;
}

void Logo::timer(float /*elapsed*/) {
  ++m_tickCount;
  // Testing for the exact tick makes the change happen once, even if ticks go on during the
  // half-second transition.
  if (m_tickCount != kLeaveTick) {
    return;
  }
  m_touchListener->setEnabled(false);

  AppManager* manager = AppManager::sharedAppManager();
  ve::Director* director = ve::Director::getInstance();
  const bool invitedAtLogin = manager && manager->m_invitedAtLogin;
  const int launches = manager ? manager->getPlayCnt() : 0;
  // An invitation at login goes straight to the title. Without a manager the launch count is 0,
  // which also leads there.
  if (!invitedAtLogin && launches >= 2 && MoreManager::getInstance()->isMoreViewOk()) {
    director->replaceScene(ve::TransitionFade::create(kTransitionSeconds, MoreScene::scene()));
    CrossManager::getInstance()->setCrossCDNEnable(false);
  } else {
    director->replaceScene(ve::TransitionSlideInR::create(kTransitionSeconds, TitleScene::scene()));
  }
}
