// GdprPopLayer: builds the consent dialog and runs its five action slots.
#include "scenes/GdprPopLayer.h"

#include "app/AppManager.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"

namespace {

// Builds the dialog's backing, board and hidden close button, and lets the owner add buttons tied
// to stored actions. A touch on a button goes through its callback to handleButton, which plays
// the click, runs the stored action and, except for the extra button, closes the dialog. The Back
// key takes a shorter way to the same actions. The owner should set up buttons and actions before
// stacking the layer with addLayer, as GdprScene and TitleScene do.
const ve::Color3B kPressedColor(125, 147, 185);
constexpr uint8_t kPressedOpacity = 200;

void playClick() {
  if (AppManager* manager = AppManager::sharedAppManager()) {
    manager->playSoundEffect("BTN_CLICK");
  }
}

}  // namespace

GdprPopLayer* GdprPopLayer::create() {
  auto* layer = new GdprPopLayer();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool GdprPopLayer::init() {
  if (!ZvLayer::init()) {
    return false;
  }
  setInputEnabled(true);
  const ve::Director* director = ve::Director::getInstance();
  const ve::Size visible = director->getVisibleSize();
  const ve::Vec2 origin = director->getVisibleOrigin();

  // The backing has no image; its size comes from the rectangle and its look from the colour and
  // opacity, which let the scene show through.
  ve::Sprite* backing = ve::Sprite::create();
  backing->setTextureRect(ve::Rect(0.0f, 0.0f, 480.0f, 800.0f));
  backing->setColor(ve::Color3B::BLACK);
  backing->setOpacity(kBackingOpacity);
  backing->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);
  addChild(backing);

  ve::Sprite* board = ve::Sprite::create("gdpr/board.webp");
  // A missing image leaves an empty node, so m_board is not null after init and owners can add
  // pictures to getBoard() without a test. The cast gives both branches of the choice the same
  // type.
  m_board = board ? static_cast<ve::Node*>(board) : ve::Node::create();
  m_board->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
  m_board->setPosition(240.0f, 400.0f);
  addChild(m_board);

  m_closeButton = TouchSprite::create("gdpr/bt_close.webp", nullptr, nullptr, this,
                                      clickHandler(&GdprPopLayer::OnClick_Hide));
  if (m_closeButton) {
    m_closeButton->setSelectedImageAutoCreate();
    m_closeButton->setPosition(410.0f, 412.0f);
    m_board->addChild(m_closeButton, kCloseZ);
    // The button starts hidden, so an owner that wants it has to show it through getCloseButton().
    m_closeButton->setVisible(false);
  }
  return true;
}

TouchSprite* GdprPopLayer::addActionButton(const char* image, float x, float y, ClickHandler handler) {
  TouchSprite* button = TouchSprite::create(image, nullptr, nullptr, this, handler);
  if (!button) {
    return nullptr;
  }
  if (ve::Sprite* pressed = ve::Sprite::create(image)) {
    const float width = pressed->getContentSize().width;
    pressed->setOpacity(kPressedOpacity);
    if (width > 0.0f) {
      // Makes the pressed image one unit narrower: a width of 200 gives 199 / 200, or 0.995. The
      // test above avoids a division by zero for an empty image.
      pressed->setScale((width - 1.0f) / width);
    }
    pressed->setColor(kPressedColor);
    button->setSelectedImage(pressed);
  }
  button->setPosition(x, y);
  m_board->addChild(button);
  return button;
}

TouchSprite* GdprPopLayer::addYesBtn(const char* image, float x, float y, ve::Ref* target,
                                     PopActionHandler action) {
  // The action is stored before the button is made, so it is set even when the image fails to load
  // and null is returned. A later setYesClickFunc replaces it.
  m_yesAction = {target, action};
  return addActionButton(image, x, y, clickHandler(&GdprPopLayer::yesCallBack));
}

TouchSprite* GdprPopLayer::addNoBtn(const char* image, float x, float y, ve::Ref* target,
                                    PopActionHandler action) {
  // This slot also answers the Back key, so it should hold the choice that is right for a player
  // who backs out.
  m_noAction = {target, action};
  return addActionButton(image, x, y, clickHandler(&GdprPopLayer::noCallBack));
}

TouchSprite* GdprPopLayer::addOkBtn(const char* image, float x, float y, ve::Ref* target,
                                    PopActionHandler action) {
  m_okAction = {target, action};
  return addActionButton(image, x, y, clickHandler(&GdprPopLayer::okCallBack));
}

TouchSprite* GdprPopLayer::addExtraBtn(const char* image, float x, float y, ve::Ref* target,
                                       PopActionHandler action) {
  m_extraAction = {target, action};
  return addActionButton(image, x, y, clickHandler(&GdprPopLayer::extraCallBack));
}

void GdprPopLayer::hide_CloseX_Btn() {
  if (m_closeButton) {
    m_closeButton->setVisible(false);
  }
}

// Asks the parent layer to remove the dialog once; m_bClosed makes repeated calls harmless.
// Without a parent the dialog is just marked closed.
void GdprPopLayer::close() {
  if (!m_bClosed && m_parentLayer) {
    m_parentLayer->removeLayerLater(this);
  }
  m_bClosed = true;
}

void GdprPopLayer::OnClick_Hide_End() { close(); }

bool GdprPopLayer::handleButton(tagCLICK_EVENT_ID event, bool inside, const PopAction& action,
                                bool closes) {
  if (!isTouchInputEnabled() || !inside) {
    return false;
  }
  if (event != CLICK_EVENT_ENDED) {
    return true;
  }
  playClick();
  // The action may stack another dialog on the owner or end the application; keep this
  // layer alive until it has finished.
  ve::RefPtr<GdprPopLayer> keepAlive(this);
  // Runs before close, so the action still finds this dialog on its owner. TitleScene's
  // onClick_DisAgree stacks the next dialog from here, and this one goes afterwards.
  action.run();
  if (closes) {
    close();
  }
  return true;
}

bool GdprPopLayer::yesCallBack(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return handleButton(event, inside, m_yesAction, true);
}

bool GdprPopLayer::noCallBack(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return handleButton(event, inside, m_noAction, true);
}

bool GdprPopLayer::okCallBack(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return handleButton(event, inside, m_okAction, true);
}

bool GdprPopLayer::extraCallBack(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  // Passing false keeps the dialog open, so the player can read the details page and still answer.
  return handleButton(event, inside, m_extraAction, false);
}

bool GdprPopLayer::OnClick_Hide(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return handleButton(event, inside, m_hideAction, true);
}

void GdprPopLayer::onKeyReleased(ve::KeyCode key, ve::Event* event) {
  if (key == ve::KeyCode::Back && isKeyInputEnabled() && m_bActive) {
    ve::RefPtr<GdprPopLayer> keepAlive(this);
    // Back counts as No when that action is set, otherwise as hide. In GdprScene no No action is
    // set, so Back ends the application; in TitleScene's withdrawal dialogs it lands on the choice
    // that keeps the consent.
    if (m_noAction.isSet()) {
      m_noAction.run();
    } else {
      m_hideAction.run();
    }
    close();
  }
  ZvLayer::onKeyReleased(key, event);
}
