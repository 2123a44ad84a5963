// Logo: the logo screen shown after the consent scenes. A white screen with the maker's logo;
// about three seconds after it starts it hands over to the title scene, or from the second
// launch on, when the more-games page is ready, to that page.
#pragma once

#include "engine/scene/Scene.h"
#include "ui/ZvLayer.h"

class Logo : public ZvLayer {
 public:
  static constexpr float kTimerInterval = 1.0f;
  static constexpr int kLeaveTick = 3;
  static constexpr float kTransitionSeconds = 0.5f;

  // A scene holding a new logo layer.
  static ve::Scene* scene();
  // Null when init fails. Autoreleased.
  static Logo* create();
  bool init() override;
  void timer(float elapsed);

  int getTickCount() const { return m_tickCount; }

 protected:
  Logo();
  ~Logo() override = default;

  int m_tickCount = 0;
};
