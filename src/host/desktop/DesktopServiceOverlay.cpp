// The service list overlay.
#include "host/desktop/DesktopServiceOverlay.h"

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
constexpr float kPadding = 16.0f;
constexpr uint8_t kBoxOpacity = 220;
}  // namespace

void showServiceOverlay(const std::string& text) {
  ve::Director* director = ve::Director::getInstanceIfCreated();
  ve::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  if (scene == nullptr) return;
  // The old list is found by name among the scene's own children and goes before the new one is
  // added, so two lists do not overlap.
  if (ve::Node* old = scene->getChildByName(DesktopHost::kOverlayName)) old->removeFromParent();
  ve::Label* label = ve::Label::createWithSystemFont(text, "", kFontSize);
  if (label == nullptr) return;
  const ve::Size textSize = label->getContentSize();
  // The box is the label's child, so it moves and disappears with it, and order -1 draws it behind
  // the words. Text of 200 by 60 gets a box of 232 by 92 with its corner at (-16, -16).
  if (ve::LayerColor* box = ve::LayerColor::create(ve::Color4B(20, 24, 32, kBoxOpacity), textSize.width + 2 * kPadding,
                                                   textSize.height + 2 * kPadding)) {
    box->setPosition(-kPadding, -kPadding);
    label->addChild(box, -1);
  }
  const ve::Size visible = director->getVisibleSize();
  const ve::Vec2 origin = director->getVisibleOrigin();
  label->setName(DesktopHost::kOverlayName);
  label->setPosition(origin.x + visible.width / 2, origin.y + visible.height * 0.55f);
  // The label removes itself after kOverlaySeconds, so no caller has to keep a pointer to it.
  label->runAction(
      ve::Sequence::create(ve::DelayTime::create(DesktopHost::kOverlaySeconds), ve::RemoveSelf::create()));
  scene->addChild(label, DesktopHost::kToastZOrder);
}
