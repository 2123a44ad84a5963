// GdprScene: asks a player in a country that needs GDPR consent to agree before the logo.
// Agreeing records the consent and moves on to the logo; refusing (the back key) ends the
// application without recording anything.
#pragma once

#include "engine/scene/Scene.h"
#include "ui/ZvLayer.h"

class GdprPopLayer;

class GdprScene : public ZvLayer {
 public:
  static constexpr float kLogoFadeSeconds = 0.1f;

  static ve::Scene* scene();
  static GdprScene* create();
  bool init() override;

  void onClick_Agree_Start();
  void onClick_NoAgree_End();
  void onClick_DetailView();
  void onKeyReleased(ve::KeyCode key, ve::Event* event) override;

  GdprPopLayer* getDialog() const { return m_dialog; }

 protected:
  GdprScene() = default;
  ~GdprScene() override = default;

  GdprPopLayer* m_dialog = nullptr;  // stacked on this layer
  bool m_leaving = false;
};
