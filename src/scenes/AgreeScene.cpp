// AgreeScene: builds the two terms panels with their text columns and check buttons, and
// moves on once both terms are accepted.
#include "scenes/AgreeScene.h"

#include "app/AppManager.h"
#include "app/Logo.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "host/HostCalls.h"
#include "more/CrossManager.h"
#include "scenes/GdprManager.h"
#include "scenes/GdprScene.h"
#include "engine/widgets/ScrollView.h"

namespace {

// Shows two scrolling text panels with a tick button under each and leaves for the next scene once
// both are ticked. The constructor loads the texts, init builds the panels from them and hangs a
// button with its tick mark on each panel. Both click handlers feed toggle, which flips the
// panel's own flag and schedules agreeEndTime when the two flags are set. agreeEndTime stores the
// agreement and picks the next scene from GdprManager's m_showConsent, so the country check that
// sets that flag has to run before this point.
constexpr float kViewInset = 21.0f;
constexpr float kScrollBarWidth = 4.0f;
constexpr float kScrollBarMargin = 2.0f;
constexpr float kGdprFadeSeconds = 0.5f;
constexpr float kLogoFadeSeconds = 1.0f;
const ve::Color3B kCheckPressedColor(207, 202, 95);
constexpr uint8_t kCheckPressedOpacity = 200;
constexpr float kCheckPressedScale = 1.01f;

}  // namespace

// The map is filled here because init already needs it: buildPanel looks up its texts through
// textFor.
AgreeScene::AgreeScene() { m_texts = ve::FileUtils::getInstance().getValueMapFromFile(kTextsFile); }

ve::Scene* AgreeScene::scene() {
  ve::Scene* scene = ve::Scene::create();
  if (AgreeScene* layer = AgreeScene::create()) {
    scene->addChild(layer);
  }
  return scene;
}

// Until autorelease is called the new object has no other owner, so a failed init is cleaned up
// with a plain delete. A null result makes scene() return an empty scene.
AgreeScene* AgreeScene::create() {
  auto* layer = new AgreeScene();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

std::string AgreeScene::textFor(int index) const {
  // Index 5 looks up "agree_cotent_5". A missing entry gives an empty string, so a gap in the
  // numbering does not stop buildPanel.
  const auto found = m_texts.find(kTextKeyPrefix + std::to_string(index));
  return found == m_texts.end() ? std::string() : found->second.asString();
}

bool AgreeScene::init() {
  if (!ZvLayer::init()) {
    return false;
  }
  setInputEnabled(true);
  const ve::Size visible = ve::Director::getInstance()->getVisibleSize();

  // With a visible height of 800 this panel is centred at 650 and spans 500 to 800, while the
  // lower one is centred at 250 and spans 100 to 400. The gaps below them hold the check buttons,
  // whose centres fall at 450 and 50.
  ve::Node* service = buildPanel(visible.height / 2.0f + 250.0f, kServiceFirst, kServiceLast, m_serviceView);
  ve::Node* privacy = buildPanel(250.0f, kPrivacyFirst, kPrivacyLast, m_privacyView);
  m_serviceButton = buildCheckButton(service, clickHandler(&AgreeScene::onClick_Agree), m_serviceMark);
  m_privacyButton = buildCheckButton(privacy, clickHandler(&AgreeScene::onClick_Agree2), m_privacyMark);

  sendTrackerScreenInfo("AGREE");
  return true;
}

ve::Node* AgreeScene::buildPanel(float centreY, int first, int last, ve::ScrollView*& view) {
  const ve::Size visible = ve::Director::getInstance()->getVisibleSize();
  ve::Node* frame = ve::Scale9Sprite::create("agree/popup.png", ve::Rect(21.0f, 21.0f, 6.0f, 6.0f));
  // A plain node stands in when the image cannot be loaded, so the text view and the button still
  // have a parent of the right size.
  if (!frame) {
    frame = ve::Node::create();
  }
  frame->setContentSize(ve::Size(kPanelWidth, kPanelHeight));
  frame->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
  frame->setPosition(visible.width / 2.0f, centreY);
  addChild(frame);

  view = ve::ScrollView::create();
  view->setContentSize(ve::Size(kViewWidth, kViewHeight));
  view->setDirection(ve::ScrollView::Direction::Vertical);
  view->setBounceEnabled(true);
  view->setScrollBarEnabled(true);
  view->setScrollBarColor(ve::Color3B::WHITE);
  view->setScrollBarWidth(kScrollBarWidth);
  view->setScrollBarPositionFromCorner(ve::Vec2(kScrollBarMargin, kScrollBarMargin));
  // The inset fits the sizes in the header: 21 + 438 + 21 is the panel width of 480, and 21 + 258
  // + 21 is its height of 300. Change them together.
  view->setPosition(kViewInset, kViewInset);
  frame->addChild(view);

  // The column is built bottom-up from the last text to the first, so the first one ends at
  // the top.
  float height = 0.0f;
  // Labels are anchored at their bottom edge and placed at the height reached so far. With heights
  // 24, 48 and 24 for three texts, the last sits at 0, the middle one at 24, the first at 72, and
  // the column ends at 96.
  for (int n = last; n >= first; --n) {
    ve::Label* label = ve::Label::createWithSystemFont(textFor(n), "", kFontSize, ve::Size(kViewWidth, 0.0f),
                                                       ve::TextHAlignment::Left, ve::TextVAlignment::Top);
    label->setTextColor(ve::Color4B::BLACK);
    label->setAnchorPoint(ve::Vec2(0.5f, 0.0f));
    label->setPosition(kViewWidth / 2.0f, height);
    view->addChild(label);
    height += label->getContentSize().height;
  }
  view->setInnerContainerSize(ve::Size(kViewWidth, height));
  // Lines up the top of the column with the top of the view, so reading starts at the first text.
  // A column 1258 high is moved to -1000, and -1000 + 1258 gives the view height of 258.
  view->setInnerContainerPosition(ve::Vec2(0.0f, kViewHeight - height));
  return frame;
}

TouchSprite* AgreeScene::buildCheckButton(ve::Node* panel, ClickHandler handler, ve::Node*& mark) {
  const char* image = "agree/notice_check_00.png";
  TouchSprite* button = TouchSprite::create(image, nullptr, nullptr, this, handler);
  // The pressed look is the same image tinted, slightly transparent and one percent larger, so it
  // needs no extra file. If it cannot be made, the button goes without it.
  if (ve::Sprite* pressed = ve::Sprite::create(image)) {
    pressed->setColor(kCheckPressedColor);
    pressed->setOpacity(kCheckPressedOpacity);
    pressed->setScale(kCheckPressedScale);
    button->setSelectedImage(pressed);
  }
  // Positions are relative to the panel, so a negative y puts the button below the frame, centred
  // across its width.
  button->setPosition(kPanelWidth / 2.0f, -50.0f);
  panel->addChild(button);

  mark = ve::Sprite::create("agree/notice_check_01.png");
  // The mark must not stay null, since toggle calls setVisible on it without a test.
  if (!mark) {
    mark = ve::Node::create();
  }
  mark->setPosition(49.0f, 34.0f);
  mark->setVisible(false);
  button->addChild(mark);
  return button;
}

// Shared body of both check buttons; flag and mark belong to the button that was hit. A touch
// outside or with input off returns false, earlier phases of a touch return true without any
// change, and the ended touch does the flip.
bool AgreeScene::toggle(tagCLICK_EVENT_ID event, bool inside, bool& flag, ve::Node* mark) {
  if (!isTouchInputEnabled() || !inside) {
    return false;
  }
  if (event != CLICK_EVENT_ENDED) {
    return true;
  }
  if (AppManager* manager = AppManager::sharedAppManager()) {
    manager->playSoundEffect("BTN_CLICK");
  }
  flag = !flag;
  mark->setVisible(flag);
  // The test covers both flags, so the order of ticking does not matter. m_moveScheduled keeps
  // further clicks during the delay from scheduling the move again.
  if (m_serviceAgreed && m_privacyAgreed && !m_moveScheduled) {
    m_moveScheduled = true;
    scheduleOnce(&AgreeScene::agreeEndTime, kMoveOnDelay);
  }
  return true;
}

bool AgreeScene::onClick_Agree(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return toggle(event, inside, m_serviceAgreed, m_serviceMark);
}

bool AgreeScene::onClick_Agree2(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return toggle(event, inside, m_privacyAgreed, m_privacyMark);
}

void AgreeScene::agreeEndTime(float /*elapsed*/) {
  // Input goes off first, so the check buttons stop reacting while the fade runs.
  setInputEnabled(false);
  unschedule(&AgreeScene::agreeEndTime);
  AppManager* manager = AppManager::sharedAppManager();
  // Without an AppManager the agreement is not stored, but the scene still moves on.
  if (manager) {
    manager->setAgree(true);
  }
  ve::Director* director = ve::Director::getInstance();
  if (GdprManager::getInstance()->m_showConsent) {
    director->replaceScene(ve::TransitionFade::create(kGdprFadeSeconds, GdprScene::scene()));
  } else {
    director->replaceScene(ve::TransitionFade::create(kLogoFadeSeconds, Logo::scene()));
  }
  if (manager) {
    CrossManager::getInstance()->setNotiOnKoreanAppname(manager->getstringDataStr("appname"));
  }
}

void AgreeScene::onKeyReleased(ve::KeyCode key, ve::Event* event) {
  // Back ends the application. This path does not call setAgree, which is left to agreeEndTime.
  if (key == ve::KeyCode::Back && isKeyInputActive()) {
    ve::Director::getInstance()->end();
  }
  ZvLayer::onKeyReleased(key, event);
}
