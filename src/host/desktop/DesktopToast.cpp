// The toast node: a label with a dark box behind it, placed in the free band the scenes keep
// above their bottom buttons, removed by its own action.
#include "host/desktop/DesktopToast.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "host/desktop/DesktopHost.h"

namespace {
constexpr float kFontSize = 20.0f;
constexpr float kMaxTextWidth = 400.0f;
constexpr float kPaddingX = 14.0f;
constexpr float kPaddingY = 7.0f;
constexpr uint8_t kBoxOpacity = 200;
// Height of the toast's centre as a share of the visible height: over the empty foot of the
// result panel and clear of the bottom button row.
constexpr float kHeightShare = 0.2f;
}  // namespace

ve::Label* showDesktopToast(const std::string& text) {
  ve::Director* director = ve::Director::getInstanceIfCreated();
  ve::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  if (scene == nullptr) return nullptr;
  // A toast is one line: the string tables' line-break mark never shows as a "|".
  std::string shown = text;
  for (char& c : shown) {
    if (c == '|') c = ' ';
  }
  ve::Label* label = ve::Label::createWithSystemFont(shown, "", kFontSize);
  if (label == nullptr) return nullptr;
  if (label->getContentSize().width > kMaxTextWidth) {
    label->setDimensions(kMaxTextWidth, 0.0f);
    label->setHorizontalAlignment(ve::TextHAlignment::Center);
  }
  const ve::Size textSize = label->getContentSize();
  if (ve::LayerColor* box = ve::LayerColor::create(ve::Color4B(20, 24, 32, kBoxOpacity), textSize.width + 2 * kPaddingX,
                                                   textSize.height + 2 * kPaddingY)) {
    box->setPosition(-kPaddingX, -kPaddingY);
    label->addChild(box, -1);
  }
  const ve::Size visible = director->getVisibleSize();
  const ve::Vec2 origin = director->getVisibleOrigin();
  label->setName(DesktopHost::kToastName);
  label->setPosition(origin.x + visible.width / 2, origin.y + visible.height * kHeightShare);
  label->runAction(ve::Sequence::create(ve::DelayTime::create(DesktopHost::kToastSeconds), ve::RemoveSelf::create()));
  scene->addChild(label, DesktopHost::kToastZOrder);
  return label;
}
