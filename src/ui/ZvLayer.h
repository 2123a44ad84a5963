// ZvLayer: the base of every screen and overlay. A full-screen colour layer with one
// multi-touch and one key listener forwarded to overridable handlers, and a stack of layers
// shown on top of it (pop-ups, the pause layer). A modal layer switches the input of the owner
// and of every layer below it off; removing it recomputes who gets input back. Removal can be
// deferred to the next scheduler tick so that a layer may ask for its own removal from inside
// its own button handler. Also the two free walks that pause and resume a whole subtree.
#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"
#include "engine/events/Touch.h"
#include "engine/scene/Layer.h"

// Told when the application goes to the background and comes back.
class LayerListener {
 public:
  virtual ~LayerListener() = default;
  virtual void onResume() = 0;
  virtual void onPause() = 0;
};

class ZvLayer;

// One stacked layer.
struct _LayerData {
  ZvLayer* layer = nullptr;  // a child node of the owner while stacked
  bool modal = false;
  int zOrder = 0;
};

class ZvLayer : public ve::LayerColor, public LayerListener {
 public:
  // Deferred removals run this long after they are queued.
  static constexpr float kRemoveLaterDelay = 0.01f;

  // A plain transparent layer; null when init fails. Autoreleased.
  static ZvLayer* create();

  // Transparent, the visible screen size; both listeners enabled. False on a base failure.
  bool init() override;
  virtual bool init(const ve::Color4B& color);

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;

  // Input handlers; they do nothing here.
  virtual void onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event* event);
  virtual void onTouchesMoved(const std::vector<ve::Touch*>& touches, ve::Event* event);
  virtual void onTouchesEnded(const std::vector<ve::Touch*>& touches, ve::Event* event);
  virtual void onTouchesCancelled(const std::vector<ve::Touch*>& touches, ve::Event* event);
  virtual void onKeyPressed(ve::KeyCode key, ve::Event* event);
  virtual void onKeyReleased(ve::KeyCode key, ve::Event* event);

  void onResume() override {}
  void onPause() override {}

  // Pushes `layer` on the stack as a child with the given z-order; a modal layer takes input
  // from this layer and every layer already stacked. Returns true.
  bool addLayer(ZvLayer* layer, bool modal, int zOrder);
  // Removes every stack entry of `layer` now (the layer is released as a child), then
  // recomputes input. False when the stack was empty.
  bool removeLayer(ZvLayer* layer);
  // Queues `layer` for removal kRemoveLaterDelay seconds later. Returns true.
  bool removeLayerLater(ZvLayer* layer);
  void removeLayerLaterTimer(float elapsed);
  // At least one stacked layer is modal.
  bool isUpLayerExistAndModal() const;

  // The layer's input state: the enabled flags of its touch and key listeners.
  bool isTouchInputEnabled() const { return m_touchListener->isEnabled(); }
  bool isKeyInputEnabled() const { return m_keyListener->isEnabled(); }
  // Switches both listeners together.
  void setInputEnabled(bool enabled);
  // What key handlers test: input enabled (either listener) and the layer active.
  bool isKeyInputActive() const;
  bool isActive() const { return m_bActive; }
  ZvLayer* getParentLayer() const { return m_parentLayer; }
  const std::vector<_LayerData*>& getLayerList() const { return m_layerList; }
  ve::EventListenerTouchAllAtOnce* getTouchListener() const { return m_touchListener.get(); }
  ve::EventListenerKeyboard* getKeyListener() const { return m_keyListener.get(); }

 protected:
  ZvLayer();
  ~ZvLayer() override;

  std::vector<_LayerData*> m_layerList;       // owned; bottom first, top last
  std::vector<ve::RefPtr<ZvLayer>> m_removeLaterList;  // queued for deferred removal, kept alive
  ve::RefPtr<ve::EventListenerTouchAllAtOnce> m_touchListener;
  ve::RefPtr<ve::EventListenerKeyboard> m_keyListener;
  ZvLayer* m_parentLayer = nullptr;  // not owned
  bool m_bActive = false;
};

// Pauses (resumes) every node below `node`, not the node itself: timers, actions and
// node-bound listeners. Null does nothing.
void childAllPauseActionScheduler(ve::Node* node);
void childAllResumeActionScheduler(ve::Node* node);
