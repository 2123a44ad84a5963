// MoreScene: layout of the page from the manager's pictures, its buttons and the back key.
#include "more/MoreScene.h"

#include <algorithm>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "host/HostCalls.h"
#include "scenes/TitleScene.h"
#include "ui/ButtonSound.h"

namespace {

// Builds the page once in init from paths the manager fills in, leaving out a piece whose picture
// does not load, then keeps it interactive between onEnter and onExit. Positions are fractions of
// a 480 by 800 area. The key listener is created in the constructor, registered in onEnter and
// removed in onExit. Its enabled flag is also the shared mark that leaving has begun: the back
// key, start and close test it, and leaveToTitle clears it.
constexpr float kDesignWidth = 480.0f;
constexpr float kDesignHeight = 800.0f;
constexpr int kStoreSelector = 4;

// Grid and button placement by layout (0 rows, 1 columns), fractions of the design area.
struct MoreLayout {
  int rows, columns;
  float left, bottom, columnStep, rowStep, buttonBottom;
};
// Both entries multiply out to 12 cells. init uses the cell number as an index into m_icons, so a
// grid with more cells than that array would read past its end.
constexpr MoreLayout kLayouts[2] = {
    {2, 6, 0.03f, 0.25f, 0.159f, 0.285f, 0.027f},
    {4, 3, 0.047f, 0.164f, 0.328f, 0.179f, 0.02f},
};

constexpr float kPulseScale = 1.03f;
constexpr float kPulseSeconds = 0.35f;
constexpr float kPulsePause = 0.01f;

// An empty path gives null, which callers take as "leave this piece out".
ve::Sprite* loadPicture(const std::string& path) { return path.empty() ? nullptr : ve::Sprite::create(path); }

// The same picture tinted: the pressed look of the page's items.
ve::Sprite* pressedPicture(const std::string& path) {
  ve::Sprite* sprite = loadPicture(path);
  if (sprite) sprite->setColor(ve::Color3B(MoreScene::kPressedR, MoreScene::kPressedG, MoreScene::kPressedB));
  return sprite;
}

ve::EventDispatcher* dispatcher() {
  ve::Director* director = ve::Director::getInstanceIfCreated();
  return director ? director->getEventDispatcher() : nullptr;
}

}  // namespace

MoreScene::MoreScene() {
  m_keyListener = ve::EventListenerKeyboard::create();
  // The callback holds a plain pointer to this layer, so the listener must not stay registered
  // after the layer is gone; the destructor removes it as well as onExit.
  m_keyListener->onKeyReleased = [this](ve::KeyCode key, ve::Event* event) { onKeyReleased(key, event); };
}

MoreScene::~MoreScene() {
  if (ve::EventDispatcher* events = dispatcher()) events->removeEventListener(m_keyListener.get());
}

ve::Scene* MoreScene::scene() {
  ve::Scene* scene = ve::Scene::create();
  if (!scene) return nullptr;
  if (MoreScene* layer = MoreScene::create()) scene->addChild(layer);
  return scene;
}

MoreScene* MoreScene::create() {
  auto* layer = new MoreScene();
  if (!layer->init()) {
    // The layer is not in the autorelease pool yet, so a failed one is deleted directly.
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool MoreScene::init() {
  if (!ve::Layer::init()) return false;
  m_keyListener->setEnabled(true);
  MoreManager* manager = MoreManager::getInstance();
  manager->getIconlist(m_icons, m_etc);
  // A screen layout other than 1 selects entry 0, which keeps the index inside the two entries.
  const MoreLayout& layout = kLayouts[manager->getScreenLayout() == 1 ? 1 : 0];

  // The background is stretched to fill the area, while plates and buttons share the smaller ratio
  // and keep their proportions. A 960 by 1280 background gives 0.5 and 0.625, so s is 0.5; without
  // a usable background s stays 1.
  float s = 1.0f;
  if (ve::Sprite* background = loadPicture(m_etc.path[kMoreEtcBackground])) {
    const ve::Size size = background->getContentSize();
    if (size.width > 0.0f && size.height > 0.0f) {
      background->setScale(kDesignWidth / size.width, kDesignHeight / size.height);
      s = std::min(kDesignWidth / size.width, kDesignHeight / size.height);
    }
    background->setPosition(kDesignWidth / 2.0f, kDesignHeight / 2.0f);
    addChild(background);
  }

  const float left = layout.left * kDesignWidth;
  const float bottom = layout.bottom * kDesignHeight;
  const float columnStep = layout.columnStep * kDesignWidth;
  const float rowStep = layout.rowStep * kDesignHeight;
  for (int row = 0; row < layout.rows; ++row) {
    for (int column = 0; column < layout.columns; ++column) {
      // Cells are numbered row by row: row 1, column 2 of the six-column layout is 8. The same
      // number becomes the item's tag.
      const int number = row * layout.columns + column;
      ve::Sprite* plate = loadPicture(m_etc.path[kMoreEtcIconPlate]);
      if (!plate) continue;
      const ve::Size plateSize = plate->getContentSize();
      plate->setScale(s);
      // Half the scaled size turns a cell's corner into the plate's centre. With layout 0, s 0.5
      // and a plate 100 wide, the first x is 14.4 + 25 = 39.4.
      plate->setPosition(left + columnStep * column + s * plateSize.width / 2.0f,
                         bottom + rowStep * row + s * plateSize.height / 2.0f);
      addChild(plate);

      const _IconInfo& icon = m_icons[static_cast<std::size_t>(number)];
      ve::Sprite* picture = loadPicture(icon.image);
      if (!picture) continue;
      TouchSprite* item = TouchSprite::createWithNodes(picture, pressedPicture(icon.image), nullptr, this,
                                                       clickHandler(&MoreScene::menuItemsCallback));
      item->setTag(number);
      item->setAnchorPoint(ve::Vec2(0.5f, 1.0f));
      // The item is a child of the plate and inherits its scale, so this uses the unscaled plate
      // size; multiplying by s here would apply the scale twice.
      item->setPosition(plateSize.width / 2.0f, plateSize.height);
      plate->addChild(item);
      if (icon.state == 1) {
        picture->setOpacity(kInstalledOpacity);
        if (ve::Sprite* badge = loadPicture(m_etc.path[kMoreEtcInstalledBadge])) {
          badge->setAnchorPoint(ve::Vec2(0.5f, 0.0f));
          badge->setPosition(item->getContentSize().width / 2.0f, 0.0f);
          item->addChild(badge);
        }
      }
    }
  }

  // Returns null when the button has no picture, so each caller does its placing inside the test.
  auto makeButton = [this](int index, ClickHandler handler) -> TouchSprite* {
    ve::Sprite* picture = loadPicture(m_etc.path[index]);
    if (!picture) return nullptr;
    TouchSprite* button =
        TouchSprite::createWithNodes(picture, pressedPicture(m_etc.path[index]), nullptr, this, handler);
    addChild(button);
    return button;
  };

  if (TouchSprite* close = makeButton(kMoreEtcCloseButton, clickHandler(&MoreScene::menuStartCallback))) {
    close->setName("more_close");
    close->setAnchorPoint(ve::Vec2(1.0f, 1.0f));
    close->setPosition(kDesignWidth, kDesignHeight);
    close->setScale(s);
  }
  const float buttonBottom = layout.buttonBottom * kDesignHeight;
  if (TouchSprite* more = makeButton(kMoreEtcMoreButton, clickHandler(&MoreScene::menuMoreCallback))) {
    more->setName("more_more");
    more->setAnchorPoint(ve::Vec2(0.0f, 0.0f));
    more->setPosition(left, buttonBottom);
    more->setScale(s);
  }
  if (TouchSprite* start = makeButton(kMoreEtcStartButton, clickHandler(&MoreScene::menuStartCallback))) {
    start->setName("more_start");
    const ve::Size size = start->getContentSize();
    // Placed by its centre so that the pulse grows evenly to all sides. With left 14.4, width 200
    // and s 0.5, x is 480 - 14.4 - 50 = 415.6.
    start->setPosition(kDesignWidth - left - s * size.width / 2.0f, buttonBottom + s * size.height / 2.0f);
    start->setScale(s);
    // ScaleTo takes absolute scales, so both targets include s; one round lasts 0.35 + 0.01 + 0.35
    // = 0.71 seconds.
    start->runAction(ve::RepeatForever::create(
        ve::Sequence::create(ve::ScaleTo::create(kPulseSeconds, s * kPulseScale), ve::DelayTime::create(kPulsePause),
                             ve::ScaleTo::create(kPulseSeconds, s))));
  }
  return true;
}

void MoreScene::onEnter() {
  ve::Layer::onEnter();
  if (ve::EventDispatcher* events = dispatcher()) {
    events->addEventListenerWithSceneGraphPriority(m_keyListener.get(), this);
  }
  hideAd();
  hideMidAd();
}

void MoreScene::onExit() {
  if (ve::EventDispatcher* events = dispatcher()) events->removeEventListener(m_keyListener.get());
  ve::Layer::onExit();
}

void MoreScene::onEnterTransitionDidFinish() {
  ve::Layer::onEnterTransitionDidFinish();
  m_bEntered = true;
}

void MoreScene::onExitTransitionDidStart() {
  ve::Layer::onExitTransitionDidStart();
  // Cleared as soon as the outgoing transition starts, so the back key works only while the page
  // is fully shown.
  m_bEntered = false;
}

void MoreScene::leaveToTitle() {
  // Disabled before the replacement starts, so a second key release or tap during the fade cannot
  // start another transition.
  m_keyListener->setEnabled(false);
  if (ve::Scene* title = TitleScene::scene()) {
    ve::Director::getInstance()->replaceScene(ve::TransitionFade::create(kTransitionSeconds, title));
  }
}

void MoreScene::onKeyReleased(ve::KeyCode key, ve::Event*) {
  if (key != ve::KeyCode::Back || !m_keyListener->isEnabled() || !m_bEntered) return;
  leaveToTitle();
}

bool MoreScene::menuItemsCallback(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int tag, bool inside) {
  // The three click handlers answer false for a touch outside the item and true for one inside,
  // but act only on the ended event.
  if (!inside) return false;
  if (event != CLICK_EVENT_ENDED) return true;
  // The tag is checked before it indexes m_icons.
  if (tag >= 0 && tag < kMoreIconCount) {
    cross_goMarketApp(kStoreSelector, m_icons[static_cast<std::size_t>(tag)].package);
  }
  return true;
}

bool MoreScene::menuStartCallback(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  if (!inside) return false;
  if (event != CLICK_EVENT_ENDED) return true;
  if (!m_keyListener->isEnabled()) return true;
  leaveToTitle();
  playButtonClickSound();
  return true;
}

bool MoreScene::menuMoreCallback(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  if (!inside) return false;
  if (event != CLICK_EVENT_ENDED) return true;
  goGoogleZorvane();
  playButtonClickSound();
  return true;
}
