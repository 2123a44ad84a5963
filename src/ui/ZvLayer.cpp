// ZvLayer: listeners, the modal stack with its input recomputation, deferred removal, and the
// subtree pause and resume walks.
#include "ui/ZvLayer.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"

namespace {

ve::EventDispatcher* dispatcher() {
  ve::Director* director = ve::Director::getInstanceIfCreated();
  return director ? director->getEventDispatcher() : nullptr;
}

// Depth first, each child before its own children. A node's child list is copied only after the
// step ran on that node, so children the step adds to it are still visited; siblings added
// meanwhile are not.
template <class Step>
void walkChildren(ve::Node* node, const Step& step) {
  if (!node) return;
  // The handlers a walk wakes may change the tree; walk a copy and keep each child alive.
  std::vector<ve::RefPtr<ve::Node>> children(node->getChildren().begin(), node->getChildren().end());
  for (const auto& child : children) {
    step(child.get());
    walkChildren(child.get(), step);
  }
}

}  // namespace

// The listeners are created here rather than in init because setInputEnabled and the state getters
// dereference them unchecked. They receive nothing until onEnter registers them.
ZvLayer::ZvLayer() {
  m_touchListener = ve::EventListenerTouchAllAtOnce::create();
  m_touchListener->onTouchesBegan = [this](const std::vector<ve::Touch*>& t, ve::Event* e) {
    onTouchesBegan(t, e);
  };
  m_touchListener->onTouchesMoved = [this](const std::vector<ve::Touch*>& t, ve::Event* e) {
    onTouchesMoved(t, e);
  };
  m_touchListener->onTouchesEnded = [this](const std::vector<ve::Touch*>& t, ve::Event* e) {
    onTouchesEnded(t, e);
  };
  m_touchListener->onTouchesCancelled = [this](const std::vector<ve::Touch*>& t, ve::Event* e) {
    onTouchesCancelled(t, e);
  };
  m_keyListener = ve::EventListenerKeyboard::create();
  m_keyListener->onKeyPressed = [this](ve::KeyCode key, ve::Event* e) { onKeyPressed(key, e); };
  m_keyListener->onKeyReleased = [this](ve::KeyCode key, ve::Event* e) { onKeyReleased(key, e); };
}

ZvLayer::~ZvLayer() {
  if (ve::EventDispatcher* events = dispatcher()) {
    events->removeEventListener(m_touchListener.get());
    events->removeEventListener(m_keyListener.get());
  }
  // A stacked layer held elsewhere can outlive this one, so its back pointer is cleared. The
  // comparison spares a layer that has since been given another owner.
  for (_LayerData* entry : m_layerList) {
    if (entry->layer && entry->layer->m_parentLayer == this) entry->layer->m_parentLayer = nullptr;
    delete entry;
  }
  m_layerList.clear();
}

ZvLayer* ZvLayer::create() {
  auto* layer = new ZvLayer();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool ZvLayer::init() { return init(ve::Color4B(0, 0, 0, 0)); }

bool ZvLayer::init(const ve::Color4B& color) {
  if (!ve::LayerColor::initWithColor(color)) return false;
  setInputEnabled(true);
  return true;
}

void ZvLayer::onEnter() {
  ve::LayerColor::onEnter();
  if (ve::EventDispatcher* events = dispatcher()) {
    events->addEventListenerWithSceneGraphPriority(m_touchListener.get(), this);
    events->addEventListenerWithSceneGraphPriority(m_keyListener.get(), this);
  }
  m_bActive = true;
}

void ZvLayer::onEnterTransitionDidFinish() {
  ve::LayerColor::onEnterTransitionDidFinish();
  m_bActive = true;
}

// The listeners stay registered until onExit, but isKeyInputActive turns false here, as the
// transition away begins.
void ZvLayer::onExitTransitionDidStart() {
  ve::LayerColor::onExitTransitionDidStart();
  m_bActive = false;
}

void ZvLayer::onExit() {
  if (ve::EventDispatcher* events = dispatcher()) {
    events->removeEventListener(m_touchListener.get());
    events->removeEventListener(m_keyListener.get());
  }
  ve::LayerColor::onExit();
  m_bActive = false;
}

void ZvLayer::onTouchesBegan(const std::vector<ve::Touch*>&, ve::Event*) {}
void ZvLayer::onTouchesMoved(const std::vector<ve::Touch*>&, ve::Event*) {}
void ZvLayer::onTouchesEnded(const std::vector<ve::Touch*>&, ve::Event*) {}
void ZvLayer::onTouchesCancelled(const std::vector<ve::Touch*>&, ve::Event*) {}
void ZvLayer::onKeyPressed(ve::KeyCode, ve::Event*) {}
void ZvLayer::onKeyReleased(ve::KeyCode, ve::Event*) {}

void ZvLayer::setInputEnabled(bool enabled) {
  m_touchListener->setEnabled(enabled);
  m_keyListener->setEnabled(enabled);
}

bool ZvLayer::isKeyInputActive() const {
  return (m_touchListener->isEnabled() || m_keyListener->isEnabled()) && m_bActive;
}

// Order in the stack is the order of adding; zOrder only goes to addChild and the entry. A
// non-modal layer leaves all input flags as they are.
bool ZvLayer::addLayer(ZvLayer* layer, bool modal, int zOrder) {
  if (!layer) return false;
  layer->m_parentLayer = this;
  if (modal) {
    for (_LayerData* entry : m_layerList) entry->layer->setInputEnabled(false);
    setInputEnabled(false);
  }
  // The entry and the back pointer are in place before addChild, which may run the new layer's
  // onEnter.
  m_layerList.push_back(new _LayerData{layer, modal, zOrder});
  addChild(layer, zOrder);
  return true;
}

// A non-empty stack gives true even when `layer` is not on it, and the input flags are recomputed
// all the same.
bool ZvLayer::removeLayer(ZvLayer* layer) {
  if (m_layerList.empty()) return false;
  // Removing a child can run code that drops the last reference to this layer, while the lines
  // below still use its members.
  ve::RefPtr<ZvLayer> keepSelf(this);
  std::vector<_LayerData*> matches;
  for (_LayerData* entry : m_layerList) {
    if (entry->layer == layer) matches.push_back(entry);
  }
  for (_LayerData* entry : matches) {
    m_layerList.erase(std::find(m_layerList.begin(), m_layerList.end(), entry));
    if (entry->layer->m_parentLayer == this) entry->layer->m_parentLayer = nullptr;
    if (entry->layer->getParent() == this) removeChild(entry->layer, true);
    delete entry;
  }
  // The top layer always hears input; a lower one only when the layer above it is not modal.
  for (std::size_t i = m_layerList.size(); i-- > 0;) {
    // The loop tests i before lowering it, so the unsigned index ends at 0 without wrapping. For
    // the top layer the `||` stops before i + 1 is read out of range.
    const bool top = i + 1 == m_layerList.size();
    m_layerList[i]->layer->setInputEnabled(top || !m_layerList[i + 1]->modal);
  }
  setInputEnabled(m_layerList.empty() || !m_layerList.front()->modal);
  return true;
}

bool ZvLayer::removeLayerLater(ZvLayer* layer) {
  // The list holds a reference, so the layer survives until the timer runs.
  m_removeLaterList.emplace_back(layer);
  schedule(&ZvLayer::removeLayerLaterTimer, kRemoveLaterDelay, 0, 0.0f);
  return true;
}

void ZvLayer::removeLayerLaterTimer(float) {
  // Unscheduling comes first: a removal below may call removeLayerLater, and a later unschedule
  // would cancel that new timer.
  unschedule(&ZvLayer::removeLayerLaterTimer);
  ve::RefPtr<ZvLayer> keepSelf(this);
  // Removal may queue new removals; those wait for the next run instead of being dropped.
  std::vector<ve::RefPtr<ZvLayer>> queued;
  queued.swap(m_removeLaterList);
  for (const auto& layer : queued) removeLayer(layer.get());
}

// A modal layer counts even with a non-modal one above it; an empty stack gives false.
bool ZvLayer::isUpLayerExistAndModal() const {
  return std::any_of(m_layerList.begin(), m_layerList.end(),
                     [](const _LayerData* entry) { return entry->modal; });
}

void childAllPauseActionScheduler(ve::Node* node) {
  walkChildren(node, [](ve::Node* child) { child->pause(); });
}

// No record is kept of what was paused, so nodes paused earlier for another reason are resumed as
// well.
void childAllResumeActionScheduler(ve::Node* node) {
  walkChildren(node, [](ve::Node* child) { child->resume(); });
}
