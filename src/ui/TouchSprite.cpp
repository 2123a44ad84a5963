// TouchSprite: image children, the hit and acceptance checks, and the touch protocol.
#include "ui/TouchSprite.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"

namespace {

// Turns raw touches into begin, move and end calls on a target's member function, and swaps the
// image children to match. The listener made in the constructor is registered in onEnter and
// removed in onExit. A touch must pass the hit test and isAcceptingTouches before deliver offers
// it to the callback, whose answer to the begin event decides whether it is claimed. The image
// shown depends on m_bEnabled and on the last call to selected, unselected or
// updateImagesVisibility. The dispatcher is looked up without creating a Director, so each user
// must handle null.
ve::EventDispatcher* dispatcher() {
  ve::Director* director = ve::Director::getInstanceIfCreated();
  return director ? director->getEventDispatcher() : nullptr;
}

void showNode(ve::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

}  // namespace

TouchSprite::TouchSprite() {
  m_touchListener = ve::EventListenerTouchOneByOne::create();
  // A touch claimed by onTouchBegan is not passed on to listeners behind this sprite.
  m_touchListener->setSwallowTouches(true);
  // The lambdas hold a plain this, so the listeners must be removed before the sprite is gone.
  // They call virtual methods, so overrides in subclasses take effect.
  m_touchListener->onTouchBegan = [this](ve::Touch* t, ve::Event* e) { return onTouchBegan(t, e); };
  m_touchListener->onTouchMoved = [this](ve::Touch* t, ve::Event* e) { onTouchMoved(t, e); };
  m_touchListener->onTouchEnded = [this](ve::Touch* t, ve::Event* e) { onTouchEnded(t, e); };

  m_touchesListener = ve::EventListenerTouchAllAtOnce::create();
  m_touchesListener->onTouchesBegan = [this](const std::vector<ve::Touch*>& t, ve::Event* e) {
    onTouchesBegan(t, e);
  };
  m_touchesListener->onTouchesMoved = [this](const std::vector<ve::Touch*>& t, ve::Event* e) {
    onTouchesMoved(t, e);
  };
  m_touchesListener->onTouchesEnded = [this](const std::vector<ve::Touch*>& t, ve::Event* e) {
    onTouchesEnded(t, e);
  };
  m_touchesListener->onTouchesCancelled = [this](const std::vector<ve::Touch*>& t, ve::Event* e) {
    onTouchesCancelled(t, e);
  };
}

TouchSprite::~TouchSprite() {
  if (ve::EventDispatcher* events = dispatcher()) {
    events->removeEventListener(m_touchListener.get());
    events->removeEventListener(m_touchesListener.get());
  }
}

TouchSprite* TouchSprite::create(const char* normalImage, const char* selectedImage,
                                 const char* disabledImage, ve::Ref* target, ClickHandler callback) {
  auto* sprite = new TouchSprite();
  // init runs first because the second call adds children and sets the content size on an
  // initialised sprite.
  if (!sprite->init() ||
      !sprite->initWithNormalImage(normalImage, selectedImage, disabledImage, target, callback)) {
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

TouchSprite* TouchSprite::createWithNodes(ve::Node* normal, ve::Node* selected, ve::Node* disabled,
                                          ve::Ref* target, ClickHandler callback) {
  auto* sprite = new TouchSprite();
  if (!sprite->init() || !sprite->initWithNormalSprite(normal, selected, disabled, target, callback)) {
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

bool TouchSprite::initWithNormalImage(const char* normalImage, const char* selectedImage,
                                      const char* disabledImage, ve::Ref* target,
                                      ClickHandler callback) {
  auto load = [](const char* path) -> ve::Node* {
    return path ? ve::Sprite::create(path) : nullptr;
  };
  ve::Node* normal = load(normalImage);
  ve::Node* selected = load(selectedImage);
  ve::Node* disabled = load(disabledImage);
  // Images that fail to load arrive as null and are skipped, so a missing file alone does not make
  // create fail.
  initWithNormalSprite(normal, selected, disabled, target, callback);
  return true;
}

bool TouchSprite::initWithNormalSprite(ve::Node* normal, ve::Node* selected, ve::Node* disabled,
                                       ve::Ref* target, ClickHandler callback) {
  m_target = target;
  m_callback = callback;
  // Without a target the sprite stays untouchable until setTouchEnabled(true), and even then the
  // touch handlers deliver nothing.
  if (target) m_bTouchEnable = true;
  if (normal) {
    m_normalImage = normal;
    addChild(normal, kNormalZ, kNormalTag);
    normal->setVisible(true);
    normal->setAnchorPoint(ve::Vec2(0.0f, 0.0f));
    // The normal image alone sets the hit box; the pressed and disabled images do not change it.
    setContentSize(normal->getContentSize());
  }
  if (selected) {
    m_selectedImage = selected;
    addChild(selected, kSelectedZ, kSelectedTag);
    selected->setVisible(false);
    selected->setAnchorPoint(ve::Vec2(0.0f, 0.0f));
  }
  if (disabled) {
    m_disabledImage = disabled;
    addChild(disabled, kDisabledZ, kDisabledTag);
    disabled->setVisible(false);
    disabled->setAnchorPoint(ve::Vec2(0.0f, 0.0f));
  }
  // m_bEnabled starts out false, so on a new sprite this call passes the early return in
  // setEnabled and refreshes the images.
  setEnabled(true);
  m_bSelected = false;
  return true;
}

void TouchSprite::setNormalImage(ve::Node* image) {
  // Without this check the current image would be removed and then added again.
  if (image == m_normalImage) return;
  if (m_normalImage) removeChild(m_normalImage, true);
  m_normalImage = image;
  if (image) {
    addChild(image, kNormalZ, kNormalTag);
    image->setAnchorPoint(ve::Vec2(0.0f, 0.0f));
    // The hit box follows the new image. Passing null keeps the old size.
    setContentSize(image->getContentSize());
  }
  updateImagesVisibility();
}

void TouchSprite::setSelectedImage(ve::Node* image) {
  // Installing the current image again would detach it.
  if (image == m_normalImage || image == m_selectedImage) return;
  if (image) {
    addChild(image, kSelectedZ, kSelectedTag);
    image->setAnchorPoint(ve::Vec2(0.0f, 0.0f));
  }
  if (m_selectedImage) removeChild(m_selectedImage, true);
  m_selectedImage = image;
  // Shows the normal or disabled look even in the middle of a press; the new image appears at the
  // next selected().
  updateImagesVisibility();
}

void TouchSprite::setDisabledImage(ve::Node* image) {
  if (image == m_normalImage || image == m_disabledImage) return;
  if (image) {
    addChild(image, kDisabledZ, kDisabledTag);
    image->setAnchorPoint(ve::Vec2(0.0f, 0.0f));
  }
  if (m_disabledImage) removeChild(m_disabledImage, true);
  m_disabledImage = image;
  updateImagesVisibility();
}

void TouchSprite::setSelectedImageAutoCreate() {
  // Only a sprite has a frame to reuse; with another kind of node, or none, the selected image
  // stays as it was.
  auto* normal = dynamic_cast<ve::Sprite*>(m_normalImage);
  if (!normal) return;
  ve::SpriteFrame* frame = normal->getSpriteFrame();
  if (!frame) return;
  ve::Sprite* pressed = ve::Sprite::createWithSpriteFrame(frame);
  if (!pressed) return;
  const float width = normal->getContentSize().width;
  // A 50 wide image gets 49 / 50 = 0.98. setSelectedImage anchors it at the lower left, so the top
  // and right edges move inwards.
  if (width > 0.0f) pressed->setScale((width - 1.0f) / width);
  pressed->setOpacity(200);
  setSelectedImage(pressed);
}

void TouchSprite::setOpacity(uint8_t opacity) {
  ve::Sprite::setOpacity(opacity);
  // Also overwrites the lower opacity given to a pressed image, so set the sprite's opacity before
  // installing one that should keep its own.
  for (ve::Node* image : {m_normalImage, m_selectedImage, m_disabledImage}) {
    if (image) image->setOpacity(opacity);
  }
}

void TouchSprite::setColor(const ve::Color3B& color) {
  ve::Sprite::setColor(color);
  // Replaces a pressed image's own tint in the same way.
  for (ve::Node* image : {m_normalImage, m_selectedImage, m_disabledImage}) {
    if (image) image->setColor(color);
  }
}

void TouchSprite::onEnter() {
  ve::Sprite::onEnter();
  if (ve::EventDispatcher* events = dispatcher()) {
    // Only the single-touch listener is registered; the multi-touch one is created but not added
    // here.
    events->addEventListenerWithSceneGraphPriority(m_touchListener.get(), this);
  }
  m_bTouchesTracking = false;
}

void TouchSprite::onExit() {
  if (ve::EventDispatcher* events = dispatcher()) {
    events->removeEventListener(m_touchListener.get());
    events->removeEventListener(m_touchesListener.get());
  }
  ve::Sprite::onExit();
  m_bTouchesTracking = false;
}

bool TouchSprite::containsTouchLocation(const ve::Touch* touch) const {
  if (!touch) return false;
  // The point is relative to the anchor, so the box is shifted to match: a 100 x 40 sprite
  // anchored at its middle spans -50 to 50 and -20 to 20, edges included.
  const ve::Vec2 point = convertTouchToNodeSpaceAR(touch);
  const ve::Size& size = getContentSize();
  const ve::Vec2& anchor = getAnchorPoint();
  const float left = -anchor.x * size.width;
  const float bottom = -anchor.y * size.height;
  return point.x >= left && point.x <= left + size.width && point.y >= bottom &&
         point.y <= bottom + size.height;
}

bool TouchSprite::isAcceptingTouches() const {
  if (!m_bTouchEnable || !m_bEnabled) return false;
  // Starts at the sprite itself and climbs to the root, so hiding a parent panel also stops its
  // buttons.
  for (const ve::Node* node = this; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

bool TouchSprite::deliver(ve::Touch* touch, bool inside) {
  // Callers must have checked m_target and m_callback. The tag is read now, so a tag changed
  // during a touch shows up in the next event.
  return (m_target->*m_callback)(this, touch, m_clickEventId, getTag(), inside);
}

bool TouchSprite::onTouchBegan(ve::Touch* touch, ve::Event*) {
  // Recorded before the checks, so getClickEventId changes even for a touch that is then refused.
  m_clickEventId = CLICK_EVENT_BEGAN;
  if (!containsTouchLocation(touch) || !isAcceptingTouches() || !m_target || !m_callback) {
    return false;
  }
  // The callback may remove this sprite from its parent; the extra reference keeps it valid for
  // selected() below.
  ve::RefPtr<TouchSprite> keepAlive(this);
  // Asking the callback first means that a refused touch never shows the pressed look.
  if (!deliver(touch, true)) return false;
  selected();
  return true;
}

void TouchSprite::onTouchMoved(ve::Touch* touch, ve::Event*) {
  m_clickEventId = CLICK_EVENT_MOVED;
  const bool inside = containsTouchLocation(touch);
  // Sliding off the sprite restores the normal look, and sliding back on shows the pressed one
  // again.
  if (inside) {
    selected();
  } else {
    unselected();
  }
  if (isAcceptingTouches() && m_target && m_callback) {
    ve::RefPtr<TouchSprite> keepAlive(this);
    // The answer is ignored: the touch was claimed at its begin. Moves outside the box are
    // reported too, with inside false.
    deliver(touch, inside);
  }
}

void TouchSprite::onTouchEnded(ve::Touch* touch, ve::Event*) {
  m_clickEventId = CLICK_EVENT_ENDED;
  const bool inside = containsTouchLocation(touch);
  if (!isAcceptingTouches()) return;
  // The look is reset before the callback runs, so whatever images or state the callback sets are
  // not overwritten afterwards.
  unselected();
  if (m_target && m_callback) {
    ve::RefPtr<TouchSprite> keepAlive(this);
    // A lift outside the box is delivered as well, so the callback must test inside before
    // treating it as a click.
    deliver(touch, inside);
  }
}

void TouchSprite::ccTouchCancelled(ve::Touch*, ve::Event*) { unselected(); }

void TouchSprite::onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event* event) {
  if (!m_touchesListener->isEnabled() || touches.empty()) return;
  // Only the first touch of the batch counts, and the later phases are followed only if it was
  // claimed here.
  if (onTouchBegan(touches.front(), event)) m_bTouchesTracking = true;
}

void TouchSprite::onTouchesMoved(const std::vector<ve::Touch*>& touches, ve::Event* event) {
  if (!m_touchesListener->isEnabled() || touches.empty() || !m_bTouchesTracking) return;
  onTouchMoved(touches.front(), event);
}

void TouchSprite::onTouchesEnded(const std::vector<ve::Touch*>& touches, ve::Event* event) {
  if (!m_touchesListener->isEnabled() || touches.empty() || !m_bTouchesTracking) return;
  if (isAcceptingTouches()) m_bTouchesTracking = false;
  onTouchEnded(touches.front(), event);
}

void TouchSprite::onTouchesCancelled(const std::vector<ve::Touch*>&, ve::Event*) {
  if (!m_touchesListener->isEnabled()) return;
  // A cancelled touch resets the look without telling the callback.
  unselected();
  m_bTouchesTracking = false;
}

void TouchSprite::touchDelegateRetain() { retain(); }

void TouchSprite::touchDelegateRelease() { release(); }

void TouchSprite::selected() {
  m_bSelected = true;
  // The selected state is recorded even when there is no normal image, but then no image is
  // switched.
  if (!m_normalImage) return;
  showNode(m_disabledImage, false);
  if (m_selectedImage) {
    m_normalImage->setVisible(false);
    m_selectedImage->setVisible(true);
  } else {
    // Without a pressed image the normal one stays up, so the sprite does not vanish while held.
    m_normalImage->setVisible(true);
  }
}

void TouchSprite::unselected() {
  m_bSelected = false;
  // A sprite disabled during a press must return to its disabled look, not the normal one.
  if (!m_bEnabled) {
    updateImagesVisibility();
    return;
  }
  if (!m_normalImage) return;
  m_normalImage->setVisible(true);
  showNode(m_selectedImage, false);
  showNode(m_disabledImage, false);
}

void TouchSprite::setEnabled(bool enabled) {
  // A repeated value leaves the images alone, so enabling an enabled sprite does not cut short a
  // pressed look.
  if (enabled == m_bEnabled) return;
  m_bEnabled = enabled;
  updateImagesVisibility();
}

void TouchSprite::updateImagesVisibility() {
  // A disabled sprite without a disabled image falls through and looks normal, although it refuses
  // touches.
  if (!m_bEnabled && m_disabledImage) {
    showNode(m_normalImage, false);
    showNode(m_selectedImage, false);
    m_disabledImage->setVisible(true);
    return;
  }
  showNode(m_normalImage, true);
  // The pressed image is hidden in both branches, yet m_bSelected is left unchanged, so
  // isSelected() can still be true.
  showNode(m_selectedImage, false);
  showNode(m_disabledImage, false);
}
