// Node: hierarchy bookkeeping, hooks, transforms and drawing order. Timers, actions and
// listeners are kept by the director's scheduler, action manager and event dispatcher.
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/backend/DrawList.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"

namespace ve {

namespace {
// Maintains a tree of retained children and turns it into drawing calls in z-order. Geometry and
// hierarchy changes only mark cached boxes, child indexes and the sort order as stale; visit and
// the box getters rebuild them when next needed. Visiting sorts the children, skips those outside
// the visible area, and draws the node itself between its negative and its other children.
// Lifecycle hooks pass from parent to child over snapshots, while timers and actions go to the
// director's managers with the node as target, paused unless the node is running and not paused.
// This counter is shared by all nodes and breaks ties between equal z-orders.
unsigned g_nextOrderOfArrival = 1;

// Runs fn over a snapshot of the children, each kept alive for the call, so that hooks may
// add or remove siblings while we walk.
template <class Fn>
void forEachChildSafely(const std::vector<Node*>& children, Fn fn)
{
    // A child that an earlier hook removes is still called, since the snapshot is not read again;
    // a child added during the walk is not.
    std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (auto& child : snapshot) {
        fn(child.get());
    }
}
}  // namespace

Node* Node::create()
{
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::Node() = default;

Node::~Node()
{
    ++s_drawingOrderGeneration;
    for (Node* child : m_children) {
        // A child retained elsewhere outlives this node, so its parent link must be cleared before
        // the reference is dropped.
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
    // Looks the director up without creating one, so destroying a node has no such side effect.
    // The targets must go now because scheduled callbacks, such as the one for update(), hold a
    // raw pointer to this node.
    if (Director* director = Director::getInstanceIfCreated()) {
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getActionManager()->forgetTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

void Node::setPosition(const Vec2& position)
{
    m_position = position;
    invalidateBounds();
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    m_anchorPoint = anchor;
    invalidateBounds();
}

Vec2 Node::getAnchorPointInPoints() const
{
    return Vec2(m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height);
}

void Node::setContentSize(const Size& size)
{
    m_contentSize = size;
    invalidateBounds();
}

void Node::setScale(float scale)
{
    setScaleX(scale);
    setScaleY(scale);
}

void Node::setScale(float scaleX, float scaleY)
{
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX)
{
    m_scaleX = scaleX;
    invalidateBounds();
}

void Node::setScaleY(float scaleY)
{
    m_scaleY = scaleY;
    invalidateBounds();
}

void Node::setRotation(float degrees)
{
    m_rotation = degrees;
    invalidateBounds();
}

// Multiplies in each ancestor's opacity, rounding down at each step, and stops at the first
// ancestor that does not cascade, even if one above it does. With 128 here and 128 in a cascading
// parent the result is 128 * 128 / 255 = 64.
uint8_t Node::getDisplayedOpacity() const
{
    unsigned opacity = m_opacity;
    for (const Node* p = m_parent; p && p->m_cascadeOpacity; p = p->m_parent) {
        opacity = opacity * p->m_opacity / 255;
    }
    return static_cast<uint8_t>(opacity);
}

Color3B Node::getDisplayedColor() const
{
    unsigned r = m_color.r, g = m_color.g, b = m_color.b;
    // Same walk as for opacity, but governed by its own flag, so a parent can pass on one without
    // the other.
    for (const Node* p = m_parent; p && p->m_cascadeColor; p = p->m_parent) {
        r = r * p->m_color.r / 255;
        g = g * p->m_color.g / 255;
        b = b * p->m_color.b / 255;
    }
    return Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// --- hierarchy ----------------------------------------------------------------------------

void Node::addChild(Node* child)
{
    // A null child is passed on with z-order 0 and turned away by the two-argument overload,
    // through which the other overloads also go.
    addChild(child, child ? child->m_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder)
{
    if (!child || child->m_parent || child == this) {
        return;  // a node has one parent; adding it twice would corrupt both lists
    }
    insertChild(child, localZOrder);
    // Under a running parent the child enters at once. If the parent's transition is still in
    // progress, the second hook is left to the parent's own onEnterTransitionDidFinish, which
    // reaches the child through the list.
    if (m_running) {
        child->onEnter();
        if (m_transitionFinished) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    // A child that already has a parent will be refused below, so its tag is left as it was.
    if (child && !child->m_parent) {
        child->m_tag = tag;
    }
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (child && !child->m_parent) {
        child->m_name = name;
    }
    addChild(child, localZOrder);
}

// The child must have no parent yet. The reference taken here is given back by detachChild or by
// the destructor.
void Node::insertChild(Node* child, int z)
{
    child->retain();
    child->m_parent = this;
    child->m_localZOrder = z;
    child->m_orderOfArrival = g_nextOrderOfArrival++;
    m_children.push_back(child);
    m_reorderDirty = true;
    ++s_drawingOrderGeneration;
    // The new child's box may already be out of date, so this node and its ancestors must be
    // marked too, or later changes in the child would stop short of them. That walk drops only the
    // indexes of parents above, hence the separate call for this node's own.
    invalidateBounds();
    invalidateChildIndex();
}

void Node::detachChild(Node* child, bool cleanup)
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) {
        return;
    }
    // Holds the child through the hooks and the final release, as either may drop the last other
    // reference. The hooks run while the child is still linked, so they can still reach their
    // parent.
    RefPtr<Node> keepAlive(child);
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The hooks may have rearranged the list; look again.
    it = std::find(m_children.begin(), m_children.end(), child);
    // If a hook has already removed the child, its reference is gone as well, and skipping this
    // block avoids a second release.
    if (it != m_children.end()) {
        m_children.erase(it);
        child->m_parent = nullptr;
        ++s_drawingOrderGeneration;
        invalidateBounds();
        invalidateChildIndex();
        child->release();
    }
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (child && child->m_parent == this) {
        detachChild(child, cleanup);
    }
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // Each removal goes through the virtual removeChild. Children that a hook adds meanwhile are
    // not in the snapshot and stay.
    forEachChildSafely(m_children, [this, cleanup](Node* child) { removeChild(child, cleanup); });
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (m_parent) {
        m_parent->removeChild(this, cleanup);
    }
}

// Searches direct children only. Among duplicate tags the first in the current list order wins,
// and sorting can change which one that is.
Node* Node::getChildByTag(int tag) const
{
    for (Node* child : m_children) {
        if (child->m_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* child : m_children) {
        if (child->m_name == name) {
            return child;
        }
    }
    return nullptr;
}

void Node::setLocalZOrder(int z)
{
    if (m_parent) {
        // The parent has to make the change, since its list is what needs sorting again.
        m_parent->reorderChild(this, z);
    } else {
        m_localZOrder = z;
    }
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child || child->m_parent != this) {
        return;
    }
    child->m_localZOrder = localZOrder;
    // A fresh number puts the child last among its equals even when the z-order is unchanged: with
    // A then B both at 0, reordering A to 0 draws it after B.
    child->m_orderOfArrival = g_nextOrderOfArrival++;
    m_reorderDirty = true;
    ++s_drawingOrderGeneration;
}

void Node::sortAllChildren()
{
    // Sorting waits until the order is needed, so a run of insertions or reorderings costs a
    // single sort.
    if (!m_reorderDirty) {
        return;
    }
    std::stable_sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        if (a->m_localZOrder != b->m_localZOrder) {
            return a->m_localZOrder < b->m_localZOrder;
        }
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_reorderDirty = false;
    // The index stores places in m_children, which the sort has just moved.
    invalidateChildIndex();
}

// --- lifecycle ----------------------------------------------------------------------------

void Node::onEnter()
{
    // Cleared on every entry, so that a child added during the transition is not told too early
    // that it has finished.
    m_transitionFinished = false;
    // Set before the children are walked: a child added by a hook enters through addChild and is
    // absent from the snapshot, so it enters once.
    m_running = true;
    resume();
    forEachChildSafely(m_children, [](Node* child) { child->onEnter(); });
}

void Node::onEnterTransitionDidFinish()
{
    m_transitionFinished = true;
    forEachChildSafely(m_children, [](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart()
{
    forEachChildSafely(m_children, [](Node* child) { child->onExitTransitionDidStart(); });
}

void Node::onExit()
{
    pause();
    // Cleared before the walk, so that a sibling removed by an exit hook gets onExit from the
    // snapshot alone and not from detachChild as well.
    m_running = false;
    forEachChildSafely(m_children, [](Node* child) { child->onExit(); });
}

void Node::cleanup()
{
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChildSafely(m_children, [](Node* child) { child->cleanup(); });
}

// --- transforms ---------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const
{
    const float radians = m_rotation * std::numbers::pi_v<float> / 180.0f;
    const float cosR = std::cos(radians);
    const float sinR = std::sin(radians);
    // Scale, then turn clockwise by the rotation, about the anchor point.
    const float a = m_scaleX * cosR;
    // The y axis points up, so the minus sign makes positive angles clockwise. At 90 degrees and
    // scale 1, a = 0, b = -1, c = 1 and d = 0, which takes (1, 0) to (0, -1).
    const float b = -m_scaleX * sinR;
    const float c = m_scaleY * sinR;
    const float d = m_scaleY * cosR;
    const Vec2 anchor = getAnchorPointInPoints();
    float x = m_position.x;
    float y = m_position.y;
    if (m_ignoreAnchorPointForPosition) {
        x += anchor.x;
        y += anchor.y;
    }
    // The translation makes the anchor point land on (x, y). For a 100 by 50 box anchored at its
    // centre, placed at (200, 100) and not turned or scaled, it is (150, 75). When the anchor is
    // ignored for position, x and y become 250 and 125, and the translation is (200, 100), the
    // lower left corner.
    return AffineTransform(a, b, c, d, x - (a * anchor.x + c * anchor.y), y - (b * anchor.x + d * anchor.y));
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) {
        // The ancestor goes on the left so that the node's own transform applies first. Nothing is
        // cached, so each call costs one step per ancestor.
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    // The anchor offset is in node units, so it is subtracted after the conversion here and added
    // before it in the opposite direction.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const
{
    // A null touch gives (0, 0), which a caller cannot tell from a touch on the node's lower left
    // corner.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const
{
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2::ZERO;
}

Rect Node::getBoundingBox() const
{
    return getNodeToParentTransform().apply(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// Stopping early is right for the indexes too: childIndex brings every child's box up to date
// while building, so a parent of an out-of-date node has no valid index left to drop.
void Node::invalidateBounds()
{
    for (Node* node = this; node && !node->m_boundsDirty; node = node->m_parent) {
        node->m_boundsDirty = true;
        if (node->m_parent) {
            node->m_parent->invalidateChildIndex();
        }
    }
}

// Rebuilds the index if it is stale. Children with box bottoms 50, 10 and 30 give byBottom {1, 2,
// 0} and bottoms {10, 30, 50}; the second array lets visitIndexed search by value. m_children must
// already be sorted, since a later sort makes the places wrong.
const Node::ChildIndex& Node::childIndex()
{
    if (!m_childIndex) {
        m_childIndex = std::make_unique<ChildIndex>();
    }
    ChildIndex& index = *m_childIndex;
    if (!index.valid) {
        const std::size_t count = m_children.size();
        std::vector<float> bottom(count);
        index.tallest = 0.0f;
        index.byBottom.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const Rect& box = m_children[i]->getSubtreeBoundingBox();
            bottom[i] = box.getMinY();
            index.tallest = std::max(index.tallest, box.size.height);
            index.byBottom[i] = static_cast<uint32_t>(i);
        }
        std::stable_sort(index.byBottom.begin(), index.byBottom.end(),
                         [&bottom](uint32_t a, uint32_t b) { return bottom[a] < bottom[b]; });
        index.bottoms.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            index.bottoms[i] = bottom[index.byBottom[i]];
        }
        index.valid = true;
    }
    return index;
}

void Node::visitIndexed(DrawList& list, const AffineTransform& toFrame, const Rect& visible)
{
    const ChildIndex& index = childIndex();
    // A child whose box meets the area has its bottom at most at the area's top and at least
    // the tallest height below the area's bottom.
    const auto first = std::lower_bound(index.bottoms.begin(), index.bottoms.end(),
                                        visible.getMinY() - index.tallest);
    // With an area from y = 100 to 200 and a tallest box of 30, this keeps bottoms from 70 to 200.
    // A box starting at 60 ends at 90 at the highest, so it cannot reach the area.
    const auto last = std::upper_bound(first, index.bottoms.end(), visible.getMaxY());
    const auto from = index.byBottom.begin() + (first - index.bottoms.begin());
    std::vector<uint32_t> shown(from, from + (last - first));
    // The range came out by height, but m_children is in drawing order, so sorting the places
    // restores that order.
    std::sort(shown.begin(), shown.end());
    std::vector<RefPtr<Node>> children;
    children.reserve(shown.size());
    for (uint32_t place : shown) {
        Node* child = m_children[place];
        // The range is only a coarse vertical filter. This test also checks the x axis and the
        // child's own height.
        if (child->getSubtreeBoundingBox().intersectsRect(visible)) {
            children.emplace_back(child);
        }
    }
    bool drawn = false;
    for (const RefPtr<Node>& child : children) {
        // The node draws itself just before the first shown child at zero or above. If there is
        // none, the check after the loop draws it, so it appears even when every child is skipped.
        if (!drawn && child->m_localZOrder >= 0) {
            draw(list, toFrame);
            drawn = true;
        }
        child->visit(list, toFrame);
    }
    if (!drawn) {
        draw(list, toFrame);
    }
}

const Rect& Node::getSubtreeBoundingBox()
{
    if (m_boundsDirty) {
        Rect local(0, 0, m_contentSize.width, m_contentSize.height);
        for (Node* child : m_children) {
            // Each child's box is already in this node's space, so the union needs no conversion.
            // The children are refreshed before this node is marked up to date, which keeps the
            // rule that an out-of-date box has out-of-date ancestors.
            local = local.unionWithRect(child->getSubtreeBoundingBox());
        }
        m_subtreeBounds = getNodeToParentTransform().apply(local);
        m_boundsDirty = false;
    }
    return m_subtreeBounds;
}

// --- drawing ------------------------------------------------------------------------------

Node::VisibleArea::VisibleArea(const Rect& framePixels)
    : m_previous(s_visibleArea), m_hadPrevious(s_hasVisibleArea)
{
    // Nested areas can only shrink: 0 to 100 outside and 50 to 150 inside leaves 50 to 100. The
    // state is static, so areas must end in the reverse of the order they began.
    s_visibleArea = m_hadPrevious ? m_previous.intersection(framePixels) : framePixels;
    s_hasVisibleArea = true;
}

Node::VisibleArea::~VisibleArea()
{
    s_visibleArea = m_previous;
    s_hasVisibleArea = m_hadPrevious;
}

void Node::visit(DrawList& list, const AffineTransform& parentToFrame)
{
    if (!m_visible) {
        return;
    }
    const AffineTransform toFrame = parentToFrame * getNodeToParentTransform();
    // Must come before any use of the child index, and the loops below rely on negative z-orders
    // being at the front.
    sortAllChildren();
    // The visible area in this node's space (a box around it when turned), to test the
    // children's boxes against; none when the node is squashed flat.
    bool cull = false;
    Rect visible;
    // The determinant is zero when, for example, one scale is 0. The transform then has no
    // inverse, so the children are visited without testing.
    if (s_hasVisibleArea && !m_children.empty() && std::fabs(toFrame.a * toFrame.d - toFrame.b * toFrame.c) > 1e-12f) {
        visible = toFrame.inverse().apply(s_visibleArea);
        cull = true;
        if (m_children.size() >= kIndexedChildren) {
            visitIndexed(list, toFrame, visible);
            return;
        }
    }
    auto visitChild = [&](Node* child) {
        if (!cull || child->getSubtreeBoundingBox().intersectsRect(visible)) {
            child->visit(list, toFrame);
        }
    };
    std::size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_localZOrder < 0; ++i) {
        visitChild(m_children[i]);
    }
    draw(list, toFrame);
    // Carries on from where the first loop stopped, at the first child whose z-order is not
    // negative.
    for (; i < m_children.size(); ++i) {
        visitChild(m_children[i]);
    }
}

void Node::draw(DrawList&, const AffineTransform&) {}

// --- actions ------------------------------------------------------------------------------

Action* Node::runAction(Action* action)
{
    if (action) {
        // An action given to a node that has not entered yet starts paused and waits for the
        // resume in onEnter.
        Director::getInstance()->getActionManager()->addAction(action, this, !m_running || m_paused);
    }
    return action;
}

void Node::stopAction(Action* action)
{
    Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopAllActions()
{
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag)
{
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const
{
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- timers -------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority)
{
    // The callback calls the virtual update() through a raw pointer, which stays valid because the
    // destructor unschedules this target.
    Director::getInstance()->getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this,
                                                            priority, !m_running || m_paused);
}

void Node::unscheduleUpdate()
{
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay)
{
    Director::getInstance()->getScheduler()->schedule(selector, this, interval, repeat, delay,
                                                      !m_running || m_paused);
}

void Node::unschedule(SEL_SCHEDULE selector)
{
    Director::getInstance()->getScheduler()->unschedule(selector, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const
{
    return Director::getInstance()->getScheduler()->isScheduled(selector, this);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key)
{
    Director::getInstance()->getScheduler()->schedule(callback, this, interval, Scheduler::kRepeatForever,
                                                      0.0f, !m_running || m_paused, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key)
{
    // A repeat count of 0, with the wait passed as the delay, makes this a single call.
    Director::getInstance()->getScheduler()->schedule(callback, this, 0.0f, 0, delay, !m_running || m_paused,
                                                      key);
}

void Node::unschedule(const std::string& key)
{
    Director::getInstance()->getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const
{
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks()
{
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Read before unscheduling, because the paused state may go with the timers.
    const bool paused = scheduler->isTargetPaused(this);
    scheduler->unscheduleAllForTarget(this);
    if (paused) {
        scheduler->pauseTarget(this);  // cleanup drops timers, not the node's paused state
    }
}

void Node::pause()
{
    // Affects this node and not its children. The flag also makes timers and actions added later
    // start paused.
    m_paused = true;
    Director* director = Director::getInstance();
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
}

void Node::resume()
{
    // onEnter comes through here, so a pause made before the node enters does not outlast its
    // entry.
    m_paused = false;
    Director* director = Director::getInstance();
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
}

}  // namespace ve
