// The service screen's layout, its buttons and its place over the running scene.
#include "host/desktop/DesktopServiceScreen.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "play/PlayNodes.h"
#include "ui/ButtonSound.h"

namespace {
// Draws a service screen from stored content and routes its clicks back to stored actions. The
// setters mostly just keep the title, message, rows and buttons; show() closes any older screen,
// has layout() turn the content into nodes and hangs the result on the scene. Each clickable node
// carries a tag that is an index into m_rows or m_buttons, and the three click handlers decode it
// and pass the action on to runAction(). Rows and buttons must therefore be in place before
// show(), since nothing lays the panel out again afterwards; only the message can change in place.
constexpr const char* kPanelImage = "common/popup.png";
// The stretchable middle of the panel image: a 6 by 6 patch starting 21 in from the edges, so the
// borders keep their thickness at any panel or button size.
const ve::Rect kPanelCentre(21.0f, 21.0f, 6.0f, 6.0f);
constexpr uint8_t kDimOpacity = 150;
constexpr float kPadding = 26.0f;
constexpr float kTitleSize = 28.0f;
constexpr float kTitleHeight = 46.0f;
constexpr float kMessageSize = 20.0f;
constexpr float kRowHeight = 34.0f;
constexpr float kTallRowHeight = 52.0f;
constexpr float kRowTextSize = 19.0f;
constexpr float kBelowTextSize = 14.0f;
constexpr float kButtonWidth = 150.0f;
constexpr float kButtonHeight = 52.0f;
constexpr float kButtonTextSize = 22.0f;
// Height kept free at the bottom of the panel for the button line. It takes the place of the
// bottom padding and is not added to it.
constexpr float kButtonBand = 84.0f;
constexpr float kRowButtonWidth = 84.0f;
constexpr float kRowButtonHeight = 36.0f;
constexpr float kRowButtonTextSize = 16.0f;
constexpr float kRowButtonGap = 6.0f;
constexpr float kLeftColumn = 56.0f;   // rank or marker
constexpr float kRightColumn = 70.0f;  // score
// Above every scene layer and dialog; the host's toasts stay over it.
constexpr int kScreenZ = 0x7ffffff0;
const ve::Color4B kText(40, 44, 60, 255);
const ve::Color4B kDimText(150, 150, 158, 255);
const ve::Color3B kButtonColour(80, 130, 225);
const ve::Color3B kPressedColour(60, 100, 180);
const ve::Color3B kMarkColour(255, 214, 90);

// Null when the label cannot be made, so callers test the result before placing it.
ve::Label* textLabel(const std::string& text, float size, const ve::Color4B& colour) {
  ve::Label* label = ve::Label::createWithSystemFont(text, "", size);
  if (label != nullptr) label->setTextColor(colour);
  return label;
}

// Builds one state of a button: frame, coloured fill and centred text. layout() calls it twice per
// button, with the normal and the pressed colour, since each state needs a node of its own.
ve::Node* buttonFace(const std::string& text, const ve::Color3B& colour, float width = kButtonWidth,
                     float height = kButtonHeight, float textSize = kButtonTextSize) {
  // Without the panel image a plain node stands in, so the button still has its size, fill and
  // text.
  ve::Scale9Sprite* face = ve::Scale9Sprite::create(kPanelImage, kPanelCentre);
  ve::Node* node = face != nullptr ? static_cast<ve::Node*>(face) : ve::Node::create();
  node->setContentSize(ve::Size(width, height));
  node->setAnchorPoint(ve::Vec2(0.0f, 0.0f));
  if (face != nullptr) face->setColor(colour);
  // The fill is inset by 6 on every side to leave the frame visible: 138 by 40 inside a 150 by 52
  // button.
  if (ve::LayerColor* fill =
          ve::LayerColor::create(ve::Color4B(colour.r, colour.g, colour.b, 255), width - 12.0f, height - 12.0f)) {
    fill->setPosition(6.0f, 6.0f);
    node->addChild(fill, 0);
  }
  if (ve::Label* label = textLabel(text, textSize, ve::Color4B(255, 255, 255, 255))) {
    // The text gets 16 less than the face's width: 134 on a bottom button, 68 on a row button.
    play::setTextWithin(label, text, width - 16.0f);
    label->setPosition(width / 2.0f, height / 2.0f);
    node->addChild(label, 1);
  }
  return node;
}

// The scene the player sees: the incoming one while a transition runs, so that a screen put up
// during a scene change stays with the scene that follows.
ve::Scene* shownScene() {
  // Asks only for a director that already exists, so that looking for a scene never creates one.
  ve::Director* director = ve::Director::getInstanceIfCreated();
  ve::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  if (auto* transition = dynamic_cast<ve::TransitionScene*>(scene)) return transition->getInScene();
  return scene;
}

// The layer the screen is stacked on: the topmost game layer of the scene.
ZvLayer* ownerLayer(ve::Scene* scene) {
  // Walks the children from the last to the first and takes the first ZvLayer. A service screen is
  // a ZvLayer too and can sit directly on the scene, so it is skipped by name; otherwise a screen
  // could be stacked on another one.
  const auto& children = scene->getChildren();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (auto* layer = dynamic_cast<ZvLayer*>(*it); layer != nullptr && layer->getName() != DesktopServiceScreen::kName) {
      return layer;
    }
  }
  return nullptr;
}
}  // namespace

// Null when initialisation fails. The result is autoreleased, so the caller does not own it:
// show() has to attach it to the scene for it to live on.
DesktopServiceScreen* DesktopServiceScreen::create(const std::string& title) {
  auto* screen = new DesktopServiceScreen();
  if (!screen->initWithTitle(title)) {
    delete screen;
    return nullptr;
  }
  screen->autorelease();
  return screen;
}

bool DesktopServiceScreen::initWithTitle(const std::string& title) {
  if (!ZvLayer::init()) return false;
  // The game below is dimmed, as under the game's own dialogs.
  if (ve::LayerColor* dim = ve::LayerColor::create(ve::Color4B(0, 0, 0, kDimOpacity))) addChild(dim, 0);
  // ownerLayer() recognises service screens by this name, so it must stay unchanged.
  setName(kName);
  setInputEnabled(true);
  m_title = title;
  return true;
}

// Changes a shown label in place without a new layout: panel height and rows stay where they were,
// so a replacement should need no more lines than the first text. If the message was empty at
// layout there is no label, and the text is only stored.
void DesktopServiceScreen::setMessage(const std::string& text) {
  m_message = text;
  if (m_messageLabel != nullptr) m_messageLabel->setString(text);
}

// Stored for the next layout(). The click handlers read m_rows at the time of the click, so nodes
// already drawn would index into the new rows.
void DesktopServiceScreen::setRows(const std::vector<Row>& rows) { m_rows = rows; }

// The order of the calls is the order from left to right, and the position in m_buttons becomes
// the button's tag.
void DesktopServiceScreen::addButton(const std::string& text, std::function<void()> action) {
  m_buttons.emplace_back(text, std::move(action));
}

// Builds the panel from the top down. Coordinates start at the panel's lower left corner, so y
// begins near the full height and sinks with each part; the height must be summed up first with
// the same values the placing uses. Within the panel, highlights and whole-row buttons are at
// depth 1, texts at 2 and small buttons at 3.
void DesktopServiceScreen::layout() {
  // A second layout starts afresh. The old message label was a child of this panel, which is why
  // its pointer is cleared as well.
  if (m_panel != nullptr) m_panel->removeFromParent();
  const float innerWidth = kWidth - 2 * kPadding;
  // The message wraps within the panel; its height is known once it is set.
  m_messageLabel = nullptr;
  float messageHeight = 0.0f;
  if (!m_message.empty()) {
    // The width is fixed and the height left at 0, so the label grows with its wrapped lines and
    // can be measured.
    m_messageLabel = ve::Label::createWithSystemFont(m_message, "", kMessageSize, ve::Size(innerWidth, 0.0f),
                                                     ve::TextHAlignment::Center, ve::TextVAlignment::Top);
    if (m_messageLabel != nullptr) {
      m_messageLabel->setTextColor(kText);
      // The extra 14 is the space around the text: 6 above it, where it is placed below, and 8
      // under it.
      messageHeight = m_messageLabel->getContentSize().height + 14.0f;
    }
  }
  float rowsHeight = 0.0f;
  for (const Row& row : m_rows) rowsHeight += row.below.empty() ? kRowHeight : kTallRowHeight;
  // Three plain rows, one button and no message give 26 + 46 + 0 + 102 + 84 = 258. Placing then
  // goes from 258 down past padding and title to 186, and past the rows to 84, exactly the top of
  // the button band.
  const float height = kPadding + kTitleHeight + messageHeight + rowsHeight + (m_buttons.empty() ? kPadding : kButtonBand);

  ve::Scale9Sprite* panelSprite = ve::Scale9Sprite::create(kPanelImage, kPanelCentre);
  m_panel = panelSprite != nullptr ? static_cast<ve::Node*>(panelSprite) : ve::Node::create();
  m_panel->setContentSize(ve::Size(kWidth, height));
  m_panel->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
  const ve::Size size = getContentSize();
  m_panel->setPosition(size.width / 2.0f, size.height / 2.0f);
  addChild(m_panel, 1);

  float y = height - kPadding - kTitleHeight / 2.0f;
  if (ve::Label* title =
          play::makeHeadingLabel(m_title, kTitleSize, ve::Color4B(255, 255, 255, 255), ve::Color4B(50, 70, 130, 255))) {
    play::setTextWithin(title, m_title, innerWidth);
    title->setPosition(kWidth / 2.0f, y);
    m_panel->addChild(title, 2);
  }
  y -= kTitleHeight / 2.0f;
  if (m_messageLabel != nullptr) {
    // Anchored at its top edge, so the text hangs down from y however many lines it has.
    m_messageLabel->setAnchorPoint(ve::Vec2(0.5f, 1.0f));
    m_messageLabel->setPosition(kWidth / 2.0f, y - 6.0f);
    m_panel->addChild(m_messageLabel, 2);
    y -= messageHeight;
  }
  for (std::size_t index = 0; index < m_rows.size(); ++index) {
    const Row& row = m_rows[index];
    const float rowHeight = row.below.empty() ? kRowHeight : kTallRowHeight;
    const float top = y;
    y -= rowHeight;
    // Buttons past the limit are not drawn; the tag below has room for kMostRowButtons per row and
    // would otherwise run into the next row's numbers.
    const std::size_t buttonCount = std::min(row.buttons.size(), kMostRowButtons);
    // The last gap keeps the buttons apart from the middle text. Two buttons take 2 * 84 + 6 + 6 =
    // 180, which leaves 368 - 56 - 180 = 132 for the middle; a row without buttons leaves 242.
    const float buttonsWidth =
        buttonCount == 0 ? 0.0f : buttonCount * kRowButtonWidth + (buttonCount - 1) * kRowButtonGap + kRowButtonGap;
    const float rightWidth = buttonCount == 0 ? kRightColumn : buttonsWidth;
    const float middleWidth = innerWidth - kLeftColumn - rightWidth;
    for (std::size_t k = 0; k < buttonCount; ++k) {
      ve::Node* normal = buttonFace(row.buttons[k].text, kButtonColour, kRowButtonWidth, kRowButtonHeight,
                                    kRowButtonTextSize);
      ve::Node* pressed = buttonFace(row.buttons[k].text, kPressedColour, kRowButtonWidth, kRowButtonHeight,
                                     kRowButtonTextSize);
      TouchSprite* button = TouchSprite::createWithNodes(normal, pressed, nullptr, this,
                                                         clickHandler(&DesktopServiceScreen::onClick_rowButton));
      if (button == nullptr) continue;
      button->setContentSize(ve::Size(kRowButtonWidth, kRowButtonHeight));
      button->setAnchorPoint(ve::Vec2(0.0f, 0.0f));
      // Counted from the right so that the last button ends at the padding. With two buttons the
      // right edges are 304 and 394.
      const float right = kWidth - kPadding - (buttonCount - 1 - k) * (kRowButtonWidth + kRowButtonGap);
      button->setPosition(right - kRowButtonWidth, y + (rowHeight - kRowButtonHeight) / 2.0f);
      // Row and button packed into one number, which onClick_rowButton() takes apart: button 1 of
      // row 2 gets 2 * 4 + 1 = 9.
      button->setTag(static_cast<int>(index * kMostRowButtons + k));
      button->setName("service_row_" + std::to_string(index) + "_button_" + std::to_string(k));
      m_panel->addChild(button, 3);
    }
    if (row.action) {
      // The whole row takes the click; pressed, it lights up.
      ve::Node* normal = ve::Node::create();
      ve::Node* pressed = ve::LayerColor::create(ve::Color4B(kMarkColour.r, kMarkColour.g, kMarkColour.b, 110), innerWidth,
                                                 rowHeight - 4.0f);
      // The normal face is an empty node that only gives the row its size. The button lies below
      // the texts and the row's own small buttons.
      if (normal != nullptr && pressed != nullptr) {
        normal->setContentSize(ve::Size(innerWidth, rowHeight - 4.0f));
        TouchSprite* button =
            TouchSprite::createWithNodes(normal, pressed, nullptr, this, clickHandler(&DesktopServiceScreen::onClick_row));
        if (button != nullptr) {
          button->setContentSize(ve::Size(innerWidth, rowHeight - 4.0f));
          button->setAnchorPoint(ve::Vec2(0.0f, 0.0f));
          button->setPosition(kPadding, y + 2.0f);
          button->setTag(static_cast<int>(index));
          button->setName("service_row_" + std::to_string(index));
          m_panel->addChild(button, 1);
        }
      }
    }
    if (row.marked) {
      if (ve::LayerColor* band = ve::LayerColor::create(ve::Color4B(kMarkColour.r, kMarkColour.g, kMarkColour.b, 150),
                                                        innerWidth, rowHeight - 4.0f)) {
        band->setPosition(kPadding, y + 2.0f);
        m_panel->addChild(band, 1);
      }
    }
    const ve::Color4B colour = row.dimmed ? kDimText : kText;
    // A single line sits in the middle of its row; with a second line it moves up to make room.
    const float lineY = row.below.empty() ? y + rowHeight / 2.0f : top - 18.0f;
    if (ve::Label* left = textLabel(row.left, kRowTextSize, colour)) {
      play::setTextWithin(left, row.left, kLeftColumn - 8.0f);
      left->setPosition(kPadding + kLeftColumn / 2.0f, lineY);
      m_panel->addChild(left, 2);
    }
    if (ve::Label* middle = textLabel(row.middle, kRowTextSize, colour)) {
      middle->setAnchorPoint(ve::Vec2(0.0f, 0.5f));
      play::setTextWithin(middle, row.middle, middleWidth);
      middle->setPosition(kPadding + kLeftColumn, lineY);
      m_panel->addChild(middle, 2);
    }
    if (!row.below.empty()) {
      if (ve::Label* below = textLabel(row.below, kBelowTextSize, colour)) {
        below->setAnchorPoint(ve::Vec2(0.0f, 0.5f));
        // The second line may run on under the right text, 242 + 70 = 312 wide, unless buttons
        // stand there.
        play::setTextWithin(below, row.below, buttonCount == 0 ? middleWidth + kRightColumn : middleWidth);
        below->setPosition(kPadding + kLeftColumn, top - 38.0f);
        m_panel->addChild(below, 2);
      }
    }
    // A row with buttons gets no right text, as they occupy its column.
    if (ve::Label* right = buttonCount == 0 ? textLabel(row.right, kRowTextSize, colour) : nullptr) {
      right->setAnchorPoint(ve::Vec2(1.0f, 0.5f));
      play::setTextWithin(right, row.right, kRightColumn - 6.0f);
      right->setPosition(kWidth - kPadding - 6.0f, lineY);
      m_panel->addChild(right, 2);
    }
  }
  // Equal gaps at both ends and between the buttons: two buttons leave (420 - 300) / 3 = 40, so
  // they start at 40 and 230.
  const float gap = m_buttons.empty() ? 0.0f : (kWidth - kButtonWidth * m_buttons.size()) / (m_buttons.size() + 1);
  for (std::size_t i = 0; i < m_buttons.size(); ++i) {
    ve::Node* normal = buttonFace(m_buttons[i].first, kButtonColour);
    ve::Node* pressed = buttonFace(m_buttons[i].first, kPressedColour);
    TouchSprite* button =
        TouchSprite::createWithNodes(normal, pressed, nullptr, this, clickHandler(&DesktopServiceScreen::onClick_button));
    if (button == nullptr) continue;
    button->setContentSize(ve::Size(kButtonWidth, kButtonHeight));
    button->setAnchorPoint(ve::Vec2(0.0f, 0.0f));
    button->setPosition(gap + i * (kButtonWidth + gap), (kButtonBand - kButtonHeight) / 2.0f + 4.0f);
    button->setTag(static_cast<int>(i));
    button->setName("service_button_" + std::to_string(i));
    m_panel->addChild(button, 3);
  }
}

// Without a scene it returns before anything is touched, so an older screen stays and this one
// remains unattached.
bool DesktopServiceScreen::show() {
  ve::Scene* scene = shownScene();
  if (scene == nullptr) return false;
  // The old screen goes first, so that only one is open. A screen that is itself the current one
  // is not closed here.
  if (DesktopServiceScreen* old = current(); old != nullptr && old != this) old->close();
  layout();
  // The owner layer stacks the screen over the game; a scene without such a layer takes it as a
  // direct child. current() searches both places, so a new place here has to be added there.
  if (ZvLayer* owner = ownerLayer(scene)) {
    owner->addLayer(this, true, kScreenZ);
  } else {
    scene->addChild(this, kScreenZ);
  }
  return true;
}

// May be called repeatedly; only the first call acts. m_closed is never reset, so a closed screen
// cannot be used again and a new one must be created.
void DesktopServiceScreen::close() {
  if (m_closed) return;
  m_closed = true;
  // Hidden and deaf at once, because the removal through the parent layer comes later.
  setVisible(false);
  setInputEnabled(false);
  // A screen stacked by a layer has to be taken off by that layer, and later, since close() often
  // runs inside a click on this very screen. The direct child is detached at once, which
  // runAction() allows for.
  if (m_parentLayer != nullptr) {
    m_parentLayer->removeLayerLater(this);
  } else {
    removeFromParent();
  }
}

// Looks at the scene's children and then at their children, the two levels show() uses. Closed
// screens still waiting for removal do not count.
DesktopServiceScreen* DesktopServiceScreen::current() {
  ve::Scene* scene = shownScene();
  if (scene == nullptr) return nullptr;
  auto find = [](ve::Node* parent) -> DesktopServiceScreen* {
    for (ve::Node* child : parent->getChildren()) {
      auto* screen = dynamic_cast<DesktopServiceScreen*>(child);
      if (screen != nullptr && !screen->m_closed) return screen;
    }
    return nullptr;
  };
  if (DesktopServiceScreen* screen = find(scene)) return screen;
  for (ve::Node* child : scene->getChildren()) {
    if (DesktopServiceScreen* screen = find(child)) return screen;
  }
  return nullptr;
}

// Only the end of a click inside the button runs the action; earlier events just return true. The
// tag is checked against the list because it is used as an index.
bool DesktopServiceScreen::onClick_button(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int tag, bool inside) {
  if (!isTouchInputEnabled() || !inside || m_closed) return false;
  if (event != CLICK_EVENT_ENDED) return true;
  if (tag < 0 || static_cast<std::size_t>(tag) >= m_buttons.size()) return true;
  runAction(m_buttons[static_cast<std::size_t>(tag)].second);
  return true;
}

bool DesktopServiceScreen::onClick_row(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int tag, bool inside) {
  if (!isTouchInputEnabled() || !inside || m_closed) return false;
  if (event != CLICK_EVENT_ENDED) return true;
  if (tag < 0 || static_cast<std::size_t>(tag) >= m_rows.size()) return true;
  runAction(m_rows[static_cast<std::size_t>(tag)].action);
  return true;
}

// Undoes the packing from layout(): tag 9 is row 9 / 4 = 2, button 9 % 4 = 1. Both parts are
// checked against the current rows.
bool DesktopServiceScreen::onClick_rowButton(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int tag, bool inside) {
  if (!isTouchInputEnabled() || !inside || m_closed) return false;
  if (event != CLICK_EVENT_ENDED) return true;
  if (tag < 0) return true;
  const std::size_t row = static_cast<std::size_t>(tag) / kMostRowButtons;
  const std::size_t index = static_cast<std::size_t>(tag) % kMostRowButtons;
  if (row >= m_rows.size() || index >= m_rows[row].buttons.size()) return true;
  runAction(m_rows[row].buttons[index].action);
  return true;
}

void DesktopServiceScreen::runAction(const std::function<void()>& action) {
  // The action may close the screen and drop the last other reference to it; this one keeps the
  // object valid until the call returns.
  ve::RefPtr<DesktopServiceScreen> keepAlive(this);
  playButtonClickSound();
  // A copy: the action may close this screen or show another one, which may change the rows.
  const std::function<void()> run = action;
  // An entry may have been added without an action; it then only makes the sound.
  if (run) run();
}
