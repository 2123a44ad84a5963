// GdprScene: the consent dialog before the logo and what its answers do.
#include "scenes/GdprScene.h"

#include "app/Logo.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/scene/Sprite.h"
#include "scenes/GdprManager.h"
#include "scenes/GdprPopLayer.h"

// Puts a GdprPopLayer over an invisible backing and handles its answers. init fills the dialog
// with pictures, buttons and actions and then stacks it, after which control comes back through
// the onClick methods. Agreeing goes through GdprManager and fades to the logo, the details button
// opens the page and leaves the dialog up, and the hide action or the Back key ends the
// application.
ve::Scene* GdprScene::scene() {
  ve::Scene* scene = ve::Scene::create();
  if (GdprScene* layer = GdprScene::create()) {
    scene->addChild(layer);
  }
  return scene;
}

GdprScene* GdprScene::create() {
  auto* layer = new GdprScene();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool GdprScene::init() {
  if (!ZvLayer::init()) {
    return false;
  }
  setInputEnabled(true);

  ve::Sprite* backing = ve::Sprite::create();
  backing->setTextureRect(ve::Rect(0.0f, 0.0f, 480.0f, 800.0f));
  backing->setColor(ve::Color3B::BLACK);
  // Fully transparent; the darkening the player sees comes from the dialog's own backing.
  backing->setOpacity(0);
  backing->setPosition(240.0f, 400.0f);
  addChild(backing);

  m_dialog = GdprPopLayer::create();
  if (!m_dialog) {
    return true;
  }
  ve::Node* board = m_dialog->getBoard();
  if (ve::Sprite* title = ve::Sprite::create("gdpr/title_gdpr.webp")) {
    title->setPosition(215.0f, 412.0f);
    board->addChild(title);
  }
  if (ve::Sprite* content = ve::Sprite::create("gdpr/content_gdpr.webp")) {
    content->setPosition(225.0f, 280.0f);
    board->addChild(content);
  }
  m_dialog->addExtraBtn("gdpr/learnmore.webp", 380.0f, 185.0f, this,
                        popAction(&GdprScene::onClick_DetailView));
  m_dialog->addOkBtn("gdpr/bt_agree_a.webp", 225.0f, 88.0f, this,
                     popAction(&GdprScene::onClick_Agree_Start));
  m_dialog->hide_CloseX_Btn();
  // The close button is hidden, so this action is reached through the Back key: the dialog falls
  // back to it because no No action is set.
  m_dialog->setHideClickFunc(this, popAction(&GdprScene::onClick_NoAgree_End));
  addLayer(m_dialog, true, 0);
  return true;
}

void GdprScene::onClick_Agree_Start() {
  GdprManager::getInstance()->setAgree();
  // A second call writes the same consent values again and stops here, so the scene is replaced
  // once.
  if (m_leaving) {
    return;
  }
  m_leaving = true;
  ve::Director::getInstance()->replaceScene(ve::TransitionFade::create(kLogoFadeSeconds, Logo::scene()));
}

// Nothing is written to the settings, so the check stays on and the question comes back at a later
// start.
void GdprScene::onClick_NoAgree_End() { ve::Director::getInstance()->end(); }

void GdprScene::onClick_DetailView() { GdprManager::getInstance()->goDetailView(); }

void GdprScene::onKeyReleased(ve::KeyCode key, ve::Event* event) {
  if (key == ve::KeyCode::Back && isKeyInputActive()) {
    onClick_NoAgree_End();
  }
  ZvLayer::onKeyReleased(key, event);
}
