// MoreScene: the more-games page. A background picture, a grid of twelve game icons on
// plates (installed games dimmed with a badge), a more button, a pulsing start button and a
// close button; the back key, start and close lead to the title scene.
#pragma once

#include <array>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "more/MoreManager.h"
#include "ui/TouchSprite.h"

class MoreScene : public ve::Layer {
 public:
  static constexpr float kTransitionSeconds = 0.5f;
  // Tint of a pressed icon or button.
  static constexpr uint8_t kPressedR = 125, kPressedG = 147, kPressedB = 185;
  static constexpr uint8_t kInstalledOpacity = 75;

  // A scene holding a new MoreScene; the scene stays empty when init fails.
  static ve::Scene* scene();
  static MoreScene* create();
  bool init() override;

  void onEnter() override;
  void onExit() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  virtual void onKeyReleased(ve::KeyCode key, ve::Event* event);

  // Icons: open the entry's store page. Start and close: leave for the title. More: the
  // maker's store listing.
  bool menuItemsCallback(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool menuStartCallback(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool menuMoreCallback(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);

  ve::EventListenerKeyboard* getKeyListener() const { return m_keyListener.get(); }
  bool isEntered() const { return m_bEntered; }
  const std::array<_IconInfo, kMoreIconCount>& getIcons() const { return m_icons; }

 protected:
  MoreScene();
  ~MoreScene() override;

  void leaveToTitle();

  ve::RefPtr<ve::EventListenerKeyboard> m_keyListener;
  bool m_bEntered = false;
  std::array<_IconInfo, kMoreIconCount> m_icons;
  _MoreEtcImgInfo m_etc;
};
