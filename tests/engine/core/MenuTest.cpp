// Menus with sprite items: a tap on an item activates it, the pressed image shows while the
// finger is on it, a release elsewhere or on a disabled item does nothing, and hit tests
// follow the item's scale inside a scaled parent.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/testkit/TestKit.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"

namespace ve {
namespace {

Sprite* box(float width, float height) {
    Sprite* sprite = Sprite::create();
    sprite->setTextureRect(Rect(0, 0, width, height));
    return sprite;
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene* scene = Scene::create();
        m_normal = box(100, 50);
        m_pressed = box(100, 50);
        m_item = MenuItemSprite::create(m_normal, m_pressed, [this](Ref* sender) {
            activations.push_back(sender);
        });
        m_item->setPosition(200, 300);  // centred there: covers x 150..250, y 275..325
        m_menu = Menu::createWithItems({m_item});
        scene->addChild(m_menu);
        m_kit.runScene(scene);
    }

    TestKit m_kit;
    Sprite* m_normal = nullptr;
    Sprite* m_pressed = nullptr;
    MenuItemSprite* m_item = nullptr;
    Menu* m_menu = nullptr;
    std::vector<Ref*> activations;
};

TEST_F(MenuTest, ATapOnAnItemActivatesItAndShowsThePressedImageMeanwhile) {
    EXPECT_TRUE(m_normal->isVisible());
    EXPECT_FALSE(m_pressed->isVisible());
    m_kit.touchDown(160, 280);
    EXPECT_TRUE(m_item->isSelected());
    EXPECT_TRUE(m_pressed->isVisible());
    EXPECT_FALSE(m_normal->isVisible());
    m_kit.touchUp(160, 280);
    EXPECT_EQ(activations, (std::vector<Ref*>{m_item}));
    EXPECT_TRUE(m_normal->isVisible());
    EXPECT_FALSE(m_item->isSelected());
}

TEST_F(MenuTest, LeavingTheItemBeforeReleasingOrADisabledItemDoesNothing) {
    m_kit.touchDown(200, 300);
    m_kit.touchMove(400, 600);
    EXPECT_FALSE(m_item->isSelected());
    m_kit.touchUp(400, 600);
    m_kit.tap(260, 300);  // just outside
    m_item->setEnabled(false);
    m_kit.tap(200, 300);
    m_item->setEnabled(true);
    m_menu->setEnabled(false);
    m_kit.tap(200, 300);
    EXPECT_TRUE(activations.empty());
    // Coming back onto the item before releasing counts.
    m_menu->setEnabled(true);
    m_kit.touchDown(200, 300);
    m_kit.touchMove(400, 600);
    m_kit.touchMove(210, 310);
    m_kit.touchUp(210, 310);
    EXPECT_EQ(activations.size(), 1u);
}

TEST_F(MenuTest, HitTestsFollowScaleAndTheCallbackMayRemoveTheMenu) {
    m_menu->setScale(0.5f);  // the item now covers x 75..125, y 137.5..162.5
    m_item->setCallback([this](Ref*) { m_menu->removeFromParent(); });
    m_kit.tap(200, 300);
    EXPECT_NE(m_menu->getParent(), nullptr);
    m_kit.tap(80, 140);
    EXPECT_EQ(m_kit.findByType<Menu>(), nullptr);
}

}  // namespace
}  // namespace ve
