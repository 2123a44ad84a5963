// PopLayer: layout, the four button handlers and the back key.
#include "ui/PopLayer.h"

#include <algorithm>

#include "engine/scene/Sprite.h"
#include "ui/ButtonSound.h"
#include "util/zvutils.h"

namespace {

// Builds a dialog as a panel node that carries the label, the decorations and the buttons, and
// turns clicks and the back key into the caller's actions. init makes the parts and then
// setPopSize lays them out. The add methods store an action and create a button whose touches come
// back through one of the callbacks to handleButton, which runs the stored action and then close.
// The back key runs actions directly and ends in close too, where m_bClosed keeps the removal from
// being queued twice.
constexpr const char* kPanelImage = "common/popup.png";
constexpr const char* kCloseImage = "common/popup_close.png";
const ve::Rect kPanelCentre(21.0f, 21.0f, 6.0f, 6.0f);
constexpr float kCloseInset = 26.0f;
// Used on both axes: taken off the width to get the wrap width, and off the height to get the
// travel of setMessagePositionY.
constexpr float kMessageMargin = 42.0f;
constexpr float kMessageRaise = 40.0f;
constexpr float kMessageBottom = 31.0f;
constexpr float kMessageFontSize = 20.0f;
constexpr uint8_t kDimOpacity = 100;
constexpr uint8_t kPressedOpacity = 200;
const ve::Color3B kPressedColor(200, 200, 200);

}  // namespace

// The target is not retained, so it must outlive every chance to run the action.
void PopAction::run() const {
  if (isSet()) (target->*handler)();
}

PopLayer* PopLayer::create() {
  auto* layer = new PopLayer();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool PopLayer::init() {
  if (!ZvLayer::init()) return false;
  setInputEnabled(true);

  ve::Node* panel = ve::Scale9Sprite::create(kPanelImage, kPanelCentre);
  // The fallback keeps m_background non-null, which setPopSize, setBackground and addActionButton
  // rely on without a check.
  if (!panel) panel = ve::Node::create();
  m_background = panel;
  panel->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
  panel->setPosition(240.0f, 400.0f);
  addChild(panel, kPanelZ);

  // Colour and opacity go to the layer itself, not the panel: black at 100 of 255 is the dimming.
  setColor(ve::Color3B::BLACK);
  setOpacity(kDimOpacity);

  m_closeButton = TouchSprite::create(kCloseImage, nullptr, nullptr, this,
                                      clickHandler(&PopLayer::OnClick_Hide));
  if (m_closeButton) {
    m_closeButton->setSelectedImageAutoCreate();
    m_closeButton->setAnchorPoint(ve::Vec2(0.0f, 0.0f));
    panel->addChild(m_closeButton, kCloseZ);
  }

  m_messageLabel = ve::Label::createWithSystemFont("", "", kMessageFontSize,
                                                   ve::Size(m_popSize.width - kMessageMargin, 0.0f),
                                                   ve::TextHAlignment::Center, ve::TextVAlignment::Top);
  if (m_messageLabel) {
    m_messageLabel->setTextColor(ve::Color4B(0, 0, 0, 255));
    panel->addChild(m_messageLabel, kMessageZ);
  }

  // Must come after the panel, close button and label exist, because it is what positions them.
  setPopSize(kDefaultWidth, kDefaultHeight);
  return true;
}

void PopLayer::onEnter() { ZvLayer::onEnter(); }

void PopLayer::onExit() { ZvLayer::onExit(); }

void PopLayer::update(float dt) { ZvLayer::update(dt); }

void PopLayer::onKeyPressed(ve::KeyCode key, ve::Event* event) { ZvLayer::onKeyPressed(key, event); }

void PopLayer::onKeyReleased(ve::KeyCode key, ve::Event* event) {
  if (key == ve::KeyCode::Back && isKeyInputActive()) {
    // An action may drop the last reference to the dialog; this one keeps the members and close()
    // usable after it.
    ve::RefPtr<PopLayer> keepAlive(this);
    m_noAction.run();
    // The no action has already run here. With the close button missing or hidden, the ok action
    // runs as well.
    if (!m_closeButton || !m_closeButton->isVisible()) m_okAction.run();
    close();
  }
  ZvLayer::onKeyReleased(key, event);
}

void PopLayer::setPopSize(float width, float height) {
  m_popSize = ve::Size(width, height);
  m_background->setContentSize(m_popSize);
  // At the default 400 x 280 this is (374, 254), the button's lower-left corner because init gave
  // it a (0, 0) anchor.
  if (m_closeButton) m_closeButton->setPosition(width - kCloseInset, height - kCloseInset);
  if (m_messageLabel) {
    m_messageLabel->setPosition(width / 2.0f, height / 2.0f + kMessageRaise);
    // The wrap width follows the panel: 400 - 42 = 358.
    m_messageLabel->setDimensions(width - kMessageMargin, 0.0f);
  }
}

void PopLayer::setMessage(const std::string& text) {
  // Messages come from the string table, where "|" marks a line break.
  std::string shown = text;
  zvutils::ReplaceString(shown, "|", "\n");
  if (m_messageLabel) m_messageLabel->setString(shown);
}

void PopLayer::setMessagePositionY(float fraction) {
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  if (m_messageLabel) {
    // For a 280 high panel, fraction 0.5 gives 31 + 0.5 x 238 = 150. A later setPopSize puts the
    // label back at its default place.
    m_messageLabel->setPositionY(kMessageBottom + fraction * (m_popSize.height - kMessageMargin));
  }
}

void PopLayer::setBackground(ve::Node* sprite, float fx, float fy) {
  if (!sprite) return;
  // Uses the size at the time of the call, so set the panel size first; a later resize does not
  // move the decoration.
  sprite->setPosition(fx * m_popSize.width, fy * m_popSize.height);
  m_background->addChild(sprite, kDecorationZ);
}

void PopLayer::hide_Back_Btn() {
  // Hiding the button also changes the back key, which then runs the ok action after the no
  // action.
  if (m_closeButton) m_closeButton->setVisible(false);
}

TouchSprite* PopLayer::addYesBtn(const char* image, float x, float y, ve::Ref* target,
                                 PopActionHandler action) {
  // Stored before the button is built, so it is replaced even when null is returned. A second call
  // redirects earlier yes buttons too, since yesCallBack reads this field at click time.
  m_yesAction = PopAction{target, action};
  return addActionButton(image, x, y, kYesZ, clickHandler(&PopLayer::yesCallBack));
}

TouchSprite* PopLayer::addNoBtn(const char* image, float x, float y, ve::Ref* target,
                                PopActionHandler action) {
  // The back key runs this action as well, whether or not a button could be made.
  m_noAction = PopAction{target, action};
  return addActionButton(image, x, y, kNoZ, clickHandler(&PopLayer::noCallBack));
}

TouchSprite* PopLayer::addOkBtn(const char* image, float x, float y, ve::Ref* target,
                                PopActionHandler action) {
  m_okAction = PopAction{target, action};
  return addActionButton(image, x, y, kOkZ, clickHandler(&PopLayer::okCallBack));
}

TouchSprite* PopLayer::addActionButton(const char* image, float x, float y, int z,
                                       ClickHandler handler) {
  TouchSprite* button = TouchSprite::create(image, nullptr, nullptr, this, handler);
  if (!button) return nullptr;
  if (image) {
    if (ve::Sprite* pressed = ve::Sprite::create(image)) {
      pressed->setOpacity(kPressedOpacity);
      pressed->setColor(kPressedColor);
      const float width = button->getContentSize().width;
      // Shrinks the pressed look by one unit of width: 100 wide gives a scale of 0.99. Zero width
      // is skipped to avoid dividing by zero.
      if (width > 0.0f) pressed->setScale((width - 1.0f) / width);
      button->setSelectedImage(pressed);
    }
  }
  button->setPosition(x, y);
  m_background->addChild(button, z);
  return button;
}

bool PopLayer::handleButton(tagCLICK_EVENT_ID event, bool inside, const PopAction* action) {
  // A false answer to the begin event leaves the touch unclaimed; lifting the finger outside the
  // button neither runs the action nor closes.
  if (!isTouchInputEnabled() || !inside) return false;
  // Answering true to the begin event claims the touch, so that the end event arrives later.
  if (event != CLICK_EVENT_ENDED) return true;
  ve::RefPtr<PopLayer> keepAlive(this);
  playButtonClickSound();
  if (action) action->run();
  close();
  return true;
}

void PopLayer::close() {
  // Without an owner nothing is queued, but the dialog still counts as closed.
  if (!m_bClosed && m_parentLayer) m_parentLayer->removeLayerLater(this);
  m_bClosed = true;
}

bool PopLayer::yesCallBack(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return handleButton(event, inside, &m_yesAction);
}

bool PopLayer::noCallBack(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return handleButton(event, inside, &m_noAction);
}

bool PopLayer::okCallBack(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return handleButton(event, inside, &m_okAction);
}

bool PopLayer::OnClick_Hide(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return handleButton(event, inside, nullptr);
}
