// Node: the scene-graph element. Position, anchor point, content size, scale, rotation
// (degrees, clockwise), visibility, opacity, colour, local z-order, tag, name and user data;
// children drawn by z-order then insertion order; the enter/exit hooks the director and parents
// call; node-to-world transforms and point conversion; and shortcuts to the scheduler, the
// action manager and the event dispatcher for this node. A parent owns (retains) its children.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scheduler/Scheduler.h"

namespace ve {

class Action;
class DrawList;
class Touch;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init() { return true; }

    // --- geometry -------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }

    // (0, 0) is the lower left corner of the content box, (1, 1) the upper right.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // When set, the position places the lower left corner (layers and scenes do this) while
    // scale and rotation still turn about the anchor point.
    void setIgnoreAnchorPointForPosition(bool ignore)
    {
        m_ignoreAnchorPointForPosition = ignore;
        invalidateBounds();
    }
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale; meaningful as a uniform scale when both axes match.
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    // --- appearance -----------------------------------------------------------------------
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t getOpacity() const { return m_opacity; }
    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }
    // With cascading on, children are drawn with this node's opacity or colour multiplied in.
    void setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled) { m_cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    // The opacity and colour the node is drawn with, after cascading from its ancestors.
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    // --- identity -------------------------------------------------------------------------
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    // Not owned.
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    // Retained while set.
    void setUserObject(Ref* object) { m_userObject = object; }
    Ref* getUserObject() const { return m_userObject.get(); }

    // --- hierarchy ------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Removing stops the child's actions and timers when cleanup is true (the default).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return m_children; }
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }
    virtual void reorderChild(Node* child, int localZOrder);
    // Orders children by z-order, then insertion order.
    void sortAllChildren();
    // A count that changes whenever any node joins or leaves a parent, is reordered or is
    // destroyed, so that anything derived from the drawing order can tell it is out of date.
    static uint64_t drawingOrderGeneration() { return s_drawingOrderGeneration; }

    // --- lifecycle hooks ------------------------------------------------------------------
    // Called when the node joins the running scene; resumes its timers, actions and listeners.
    virtual void onEnter();
    // Called when the scene transition that brought the node in has finished.
    virtual void onEnterTransitionDidFinish();
    // Called when a transition that takes the node out starts.
    virtual void onExitTransitionDidStart();
    // Called when the node leaves the running scene; pauses its timers, actions and listeners.
    virtual void onExit();
    // Stops actions and timers of this node and every descendant.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // --- transforms -----------------------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, with node points measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content box in the parent's space.
    Rect getBoundingBox() const;
    // A box in the parent's space around the content boxes of this node and every descendant
    // (visible or not), kept until a node of the subtree moves, turns, scales, resizes, gains or
    // loses a child.
    const Rect& getSubtreeBoundingBox();

    // --- drawing --------------------------------------------------------------------------
    // Appends this subtree to the list; parentToFrame maps the parent's space to frame pixels.
    // Inside a visible area (see VisibleArea) children whose subtree box lies wholly outside
    // it are skipped.
    virtual void visit(DrawList& list, const AffineTransform& parentToFrame);
    // Appends this node's own drawing; nodeToFrame maps its space to frame pixels.
    virtual void draw(DrawList& list, const AffineTransform& nodeToFrame);

    // --- actions --------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- timers ---------------------------------------------------------------------------
    // Per-frame update(): calls update(dt) every frame; lower priorities run first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    void schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f, Scheduler::kRepeatForever, 0.0f); }
    void schedule(SEL_SCHEDULE selector, float interval)
    {
        schedule(selector, interval, Scheduler::kRepeatForever, 0.0f);
    }
    void schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.0f, 0, delay); }
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;

    template <class T>
    void schedule(void (T::*selector)(float)) { schedule(scheduleSelector(selector)); }
    template <class T>
    void schedule(void (T::*selector)(float), float interval) { schedule(scheduleSelector(selector), interval); }
    template <class T>
    void schedule(void (T::*selector)(float), float interval, unsigned repeat, float delay)
    {
        schedule(scheduleSelector(selector), interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*selector)(float), float delay) { scheduleOnce(scheduleSelector(selector), delay); }
    template <class T>
    void unschedule(void (T::*selector)(float)) { unschedule(scheduleSelector(selector)); }
    template <class T>
    bool isScheduled(void (T::*selector)(float)) const { return isScheduled(scheduleSelector(selector)); }

    // Keyed std::function timers.
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;

    void unscheduleAllCallbacks();

    // Pauses or resumes this node's timers, actions and node-bound event listeners.
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return m_paused; }

protected:
    Node();
    ~Node() override;

    // While one lives, drawing is known to show only the part of the frame inside the given
    // rectangle (frame pixels, meeting any area already in force), so visit may skip what lies
    // outside. A clipping node opens one around drawing its content.
    class VisibleArea {
    public:
        explicit VisibleArea(const Rect& framePixels);
        ~VisibleArea();
        VisibleArea(const VisibleArea&) = delete;
        VisibleArea& operator=(const VisibleArea&) = delete;

    private:
        Rect m_previous;
        bool m_hadPrevious;
    };

private:
    static inline uint64_t s_drawingOrderGeneration = 1;
    static inline Rect s_visibleArea;
    static inline bool s_hasVisibleArea = false;

    // Nodes with at least this many children keep them sorted by the bottom of their boxes
    // too, so that drawing inside a visible area finds the children it may show without
    // testing every one.
    static constexpr std::size_t kIndexedChildren = 32;
    struct ChildIndex {
        std::vector<uint32_t> byBottom;  // places in m_children, lowest box bottom first
        std::vector<float> bottoms;      // their box bottoms, in the same order
        float tallest = 0.0f;            // the greatest box height among the children
        bool valid = false;
    };
    void invalidateChildIndex()
    {
        if (m_childIndex) {
            m_childIndex->valid = false;
        }
    }
    const ChildIndex& childIndex();
    // Visits the children whose boxes meet `visible` (this node's space), in drawing order,
    // drawing this node itself between those below zero and the rest.
    void visitIndexed(DrawList& list, const AffineTransform& toFrame, const Rect& visible);

    // Marks this node's subtree box and those of its ancestors out of date. A node whose box
    // is out of date has ancestors whose boxes are too, so the walk stops at the first one.
    void invalidateBounds();

    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    bool m_visible = true;
    uint8_t m_opacity = 255;
    Color3B m_color = Color3B::WHITE;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;
    bool m_ignoreAnchorPointForPosition = false;

    int m_localZOrder = 0;
    unsigned m_orderOfArrival = 0;
    int m_tag = kInvalidTag;
    std::string m_name;
    void* m_userData = nullptr;
    RefPtr<Ref> m_userObject;

    std::vector<Node*> m_children;
    Node* m_parent = nullptr;
    bool m_reorderDirty = false;
    bool m_boundsDirty = true;
    Rect m_subtreeBounds;  // in the parent's space, see getSubtreeBoundingBox
    std::unique_ptr<ChildIndex> m_childIndex;

    bool m_running = false;
    bool m_paused = false;
    bool m_transitionFinished = false;
};

}  // namespace ve
