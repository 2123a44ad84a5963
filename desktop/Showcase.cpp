// Showcase: generated textures (so the pages work without an asset tree), the two pages and
// the delegate with the view set-up, background and foreground steps and resize handling.
#include "Showcase.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/Backend.h"
#include "engine/director/Director.h"
#include "engine/director/FrameView.h"
#include "engine/director/TransitionFade.h"
#include "engine/director/TransitionSlideInR.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/widgets/ScrollView.h"

namespace {

using namespace ve;

// Design units, with y growing upwards. The node positions in both pages are written out as plain
// numbers for this 480 x 800 area, so changing the size here moves nothing on the pages.
constexpr float kDesignWidth = 480.0f;
constexpr float kDesignHeight = 800.0f;
constexpr const char* kClickSound = "mfx/btn_click.wav";

// A texture drawn pixel by pixel; rows run top to bottom.
Texture2D* paintTexture(int width, int height, const std::function<Color4B(int x, int y)>& paint)
{
    // Four bytes per pixel, top row first. The width is widened to size_t before multiplying, so
    // the product is not computed in int. A 64 x 64 tile takes 16384 bytes.
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color4B c = paint(x, y);
            uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    const TextureInfo info = Director::getInstance()->getBackend()->createTexture(width, height, rgba);
    // A zero handle from the backend means no texture was made, and the result is then null.
    return info.handle ? Texture2D::create(info.handle, info.width, info.height) : nullptr;
}

// An orange tile with a white arrow pointing right and a dark top stripe, so that turning and
// flipping are plain to see.
Texture2D* arrowTile()
{
    // The arrow is symmetric about row 36. Its head narrows by one row per side for each two
    // columns: at x = 30 it reaches 11 rows either way, at x = 50 only 1. Left of x = 30 the extra
    // test limits it to 5 rows, which forms the shaft. The background darkens downwards, with red
    // going from 232 at row 8 to 177 at row 63, so the casts to a byte never wrap.
    return paintTexture(64, 64, [](int x, int y) {
        if (y < 8) {
            return Color4B(60, 30, 10, 255);
        }
        const int dy = std::abs(y - 36);
        if (x >= 14 && x <= 50 && dy <= (50 - x) / 2 + 1 && (x >= 30 || dy <= 5)) {
            return Color4B(255, 255, 255, 255);
        }
        return Color4B(static_cast<uint8_t>(240 - y), static_cast<uint8_t>(140 - y / 2), 40, 255);
    });
}

// A 30 x 30 panel with a 3-pixel dark frame and 10-pixel caps for nine-patch stretching.
Texture2D* panelTexture()
{
    return paintTexture(30, 30, [](int x, int y) {
        // Distance in pixels to the nearest side, 0 on the border itself. Values 0 to 2 are the
        // frame, 3 to 9 the rest of the cap, and 10 upwards the centre. That centre is pixels 10
        // to 19 each way, which must match the inner rectangle given to the nine-patch in
        // buildNodesPage.
        const int edge = std::min({x, y, 29 - x, 29 - y});
        if (edge < 3) {
            return Color4B(30, 60, 110, 255);
        }
        return edge < 10 ? Color4B(120, 170, 230, 255) : Color4B(225, 235, 250, 255);
    });
}

Texture2D* dotTexture()
{
    return paintTexture(16, 16, [](int x, int y) {
        const float dx = static_cast<float>(x) - 7.5f;
        const float dy = static_cast<float>(y) - 7.5f;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float a = std::clamp(8.0f - d, 0.0f, 1.0f);
        return Color4B(255, 255, 255, static_cast<uint8_t>(a * 255));
    });
}

// The label is not yet in the tree: the caller adds it, and may recolour it first as the motion
// page does.
Label* caption(const std::string& text, float size, const Vec2& at)
{
    Label* label = Label::createWithSystemFont(text, "", size);
    label->setPosition(at);
    return label;
}

// One page of the showcase as a layer. Building happens once, in init, and from then on the touch
// handlers drive it: they move the mark, tell a tap from a drag, and have turnPage replace the
// whole scene with a newly built one. No state passes between pages except the page number.
class ShowcaseLayer : public Layer {
public:
    // The page number has to be set before init runs, because init chooses what to build from it.
    // A layer whose init fails is deleted here; a good one is autoreleased, so the caller must add
    // it to a parent to keep it.
    static ShowcaseLayer* create(int page)
    {
        auto* layer = new ShowcaseLayer();
        layer->m_page = page;
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }

    bool init() override
    {
        if (!Layer::init()) {
            return false;
        }
        if (m_page == 0) {
            buildNodesPage();
        } else {
            buildMotionPage();
        }
        // The mark that follows the finger. Its order of 100 keeps it above the page's nodes,
        // which are added without an order of their own. It must exist before listen, whose
        // handlers use it without a check.
        m_touchMark = Sprite::createWithTexture(dotTexture());
        m_touchMark->setScale(2.0f);
        m_touchMark->setColor(Color3B(255, 230, 0));
        m_touchMark->setVisible(false);
        addChild(m_touchMark, 100);
        listen();
        return true;
    }

private:
    void buildNodesPage()
    {
        addChild(LayerColor::create(Color4B(24, 28, 40, 255)));
        addChild(caption("Velmstone engine showcase", 26, Vec2(240, 768)));

        // Row of sprites: plain, turned and scaled unevenly, tinted, half transparent, flipped.
        Texture2D* tile = arrowTile();
        const char* names[] = {"plain", "rotate + scale", "tint", "opacity", "flip x"};
        // This stripe lies behind the fourth sprite, which is centred at x = 330 while the stripe
        // spans 295 to 365. It is added before the sprites so that it is drawn under them and
        // shows through the half-transparent one.
        LayerColor* stripe = LayerColor::create(Color4B(40, 160, 90, 255), 70, 16);
        stripe->setPosition(295, 672);
        addChild(stripe);
        for (int i = 0; i < 5; ++i) {
            Sprite* sprite = Sprite::createWithTexture(tile);
            // Five columns 90 apart, centred at x = 60, 150, 240, 330 and 420. The captions below
            // use the same formula, so change both together.
            sprite->setPosition(60.0f + 90.0f * i, 680);
            sprite->setName(std::string("sprite ") + names[i]);
            if (i == 1) {
                sprite->setRotation(30.0f);
                sprite->setScale(1.4f, 0.7f);
            } else if (i == 2) {
                sprite->setColor(Color3B(80, 200, 255));
            } else if (i == 3) {
                sprite->setOpacity(128);
            } else if (i == 4) {
                sprite->setFlippedX(true);
            }
            addChild(sprite);
            addChild(caption(names[i], 13, Vec2(60.0f + 90.0f * i, 628)));
        }

        // Nine-patch panel with a two-line label inside.
        Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrame(
            SpriteFrame::createWithTexture(panelTexture(), Rect(0, 0, 30, 30)), Rect(10, 10, 10, 10));
        // The 10-pixel corners keep their size while the middle stretches from 10 x 10 to 180 x
        // 70.
        panel->setPreferredSize(Size(200, 90));
        panel->setPosition(125, 540);
        addChild(panel);
        // The text box has the panel's size and position, so centring the text in the box centres
        // it on the panel.
        Label* panelText = Label::createWithSystemFont("nine-patch\n200 x 90", "", 16, Size(200, 90),
                                                       TextHAlignment::Center, TextVAlignment::Center);
        panelText->setTextColor(Color4B(20, 40, 80, 255));
        panelText->setPosition(125, 540);
        addChild(panelText);

        // Overlapping colour layers with opacity.
        LayerColor* red = LayerColor::create(Color4B(230, 50, 50, 170), 90, 80);
        red->setPosition(270, 495);
        addChild(red);
        // Overlaps the red layer from x = 320 to 360 and y = 520 to 575. Being added later, it
        // blends over the red there.
        LayerColor* blue = LayerColor::create(Color4B(50, 90, 240, 170), 90, 80);
        blue->setPosition(320, 520);
        addChild(blue);
        addChild(caption("colour layers", 13, Vec2(360, 485)));

        // A batch node of dots on an arc.
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(dotTexture(), 12);
        for (int i = 0; i < 12; ++i) {
            // The dots take the batch's own texture, since a batch node draws its children from a
            // single one.
            Sprite* dot = Sprite::createWithTexture(batch->getTexture());
            // Dividing by 11 rather than 12 puts a dot on both ends of the half circle: the first
            // at (30, 410) and the last at (210, 410), with the middle ones close to y = 450. The
            // colour steps below stay within a byte, red reaching 243 and green falling to 108.
            const float angle = 3.14159265f * static_cast<float>(i) / 11.0f;
            dot->setPosition(120.0f - 90.0f * std::cos(angle), 410.0f + 40.0f * std::sin(angle));
            dot->setColor(Color3B(static_cast<uint8_t>(100 + 13 * i), static_cast<uint8_t>(240 - 12 * i), 200));
            batch->addChild(dot);
        }
        addChild(batch);
        addChild(caption("batch node", 13, Vec2(120, 395)));

        // Labels: wrapping, alignment, line breaks, other scripts, a bitmap font.
        Label* wrapped = Label::createWithSystemFont(
            "System-font labels wrap to their box width.\nA line break starts a new line.", "", 14, Size(220, 0),
            TextHAlignment::Left);
        // Anchored at the top left, so the text hangs down from y = 460 however many lines it
        // wraps to. The right-aligned label below shares this left edge and width, so its text
        // ends at x = 470.
        wrapped->setAnchorPoint(Vec2(0, 1));
        wrapped->setPosition(250, 460);
        addChild(wrapped);
        Label* right = Label::createWithSystemFont("right aligned", "", 14, Size(220, 0), TextHAlignment::Right);
        right->setAnchorPoint(Vec2(0, 1));
        right->setPosition(250, 385);
        right->setTextColor(Color4B(255, 210, 120, 255));
        addChild(right);
        addChild(caption("안녕하세요 · こんにちは · 你好 · สวัสดี", 18, Vec2(240, 345)));
        // The font comes from the asset tree. Without it the result is null and a caption takes
        // its place, so the page still builds.
        if (Label* digits = Label::createWithBMFont("fonts/num2.fnt", "0123456789")) {
            digits->setPosition(240, 310);
            addChild(digits);
        } else {
            addChild(caption("(bitmap font: no asset tree)", 13, Vec2(240, 310)));
        }

        // A clipped scroll view of rows.
        ScrollView* list = ScrollView::create();
        list->setDirection(ScrollView::Direction::Vertical);
        list->setContentSize(Size(440, 200));
        list->setPosition(20, 70);
        list->setName("list");
        const int rows = 20;
        // Twenty rows of 40 make 800 units of content in a 200-unit view, so five rows show at a
        // time.
        list->setInnerContainerSize(Size(440, 40.0f * rows));
        for (int i = 0; i < rows; ++i) {
            LayerColor* row = LayerColor::create(
                Color4B(static_cast<uint8_t>(40 + 9 * i), 70, static_cast<uint8_t>(200 - 7 * i), 255), 440, 38);
            // Rows are placed from the top down although y grows upwards: row 1 sits at 760 and
            // row 20 at 0. The layers are 38 high, leaving a gap of 2, and the text offset of 19
            // is half of that height.
            row->setPosition(0, 40.0f * (rows - 1 - i));
            list->addChild(row);
            Label* text = Label::createWithSystemFont("row " + std::to_string(i + 1), "", 16);
            text->setAnchorPoint(Vec2(0, 0.5f));
            text->setPosition(14, 40.0f * (rows - 1 - i) + 19);
            list->addChild(text);
        }
        // Lines up the top of the content with the top of the view: 200 - 800 = -600. At 0 the
        // list would open on its last rows instead.
        list->setInnerContainerPosition(Vec2(0, 200 - 40.0f * rows));
        addChild(list);
        // Kept only for the touch test in listen. The motion page leaves it null, and there every
        // touch counts as outside the list.
        m_list = list;
        addChild(caption("tap: next page (fade)   drag: scroll the list   back: quit", 13, Vec2(240, 40)));
    }

    void buildMotionPage()
    {
        addChild(LayerColor::create(Color4B(236, 232, 222, 255)));
        Label* title = caption("Actions and transitions", 26, Vec2(240, 768));
        title->setTextColor(Color4B(40, 40, 40, 255));
        addChild(title);

        Sprite* spinner = Sprite::createWithTexture(arrowTile());
        spinner->setPosition(240, 560);
        spinner->setScale(2.0f);
        spinner->runAction(RepeatForever::create(RotateBy::create(4.0f, 360.0f)));
        addChild(spinner);

        Sprite* runner = Sprite::createWithTexture(dotTexture());
        runner->setColor(Color3B(220, 60, 60));
        runner->setScale(2.5f);
        runner->setPosition(80, 380);
        // The two moves are relative and cancel out, from x = 80 to 400 and back, so the dot does
        // not drift however often the sequence repeats.
        runner->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(1.5f, Vec2(320, 0)), MoveBy::create(1.5f, Vec2(-320, 0)))));
        addChild(runner);

        Sprite* pulse = Sprite::createWithTexture(dotTexture());
        pulse->setColor(Color3B(40, 120, 220));
        pulse->setScale(3.0f);
        pulse->setPosition(240, 260);
        pulse->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.8f, 40), FadeTo::create(0.8f, 255))));
        addChild(pulse);

        if (Sprite* logo = Sprite::create("logo/logo_m.png")) {
            logo->setPosition(240, 140);
            // Shrinks a logo wider than 300 units to that width and never enlarges one: 600 gives
            // 0.5, while 200 stays at 1. The inner max keeps a zero width from being divided by.
            logo->setScale(std::min(1.0f, 300.0f / std::max(1.0f, logo->getContentSize().width)));
            addChild(logo);
        }
        Label* hint = caption("tap: back (slide in from the right)   back: quit", 13, Vec2(240, 40));
        hint->setTextColor(Color4B(60, 60, 60, 255));
        addChild(hint);
    }

    // Both listeners are registered against this layer, and the touch handlers capture it, so they
    // must not outlive it.
    void listen()
    {
        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* touch, Event*) {
            m_touchMark->setPosition(touch->getLocation());
            m_touchMark->setVisible(true);
            // Decided where the finger goes down, not where it lifts, so a scroll that starts in
            // the list and ends outside it cannot turn the page.
            m_touchInList = m_list && m_list->getBoundingBox().containsPoint(touch->getLocation());
            // Claiming the touch is what brings the later moved, ended and cancelled calls to this
            // listener.
            return true;
        };
        touches->onTouchMoved = [this](Touch* touch, Event*) { m_touchMark->setPosition(touch->getLocation()); };
        touches->onTouchEnded = [this](Touch* touch, Event*) {
            m_touchMark->setVisible(false);
            // Straight distance between start and end, not the length of the path. Lifting 12
            // across and 9 up from the start is 15 and counts as a tap; 16 and 12 make exactly 20
            // and do not.
            const float moved = touch->getLocation().distance(touch->getStartLocation());
            if (!m_touchInList && moved < 20.0f && !m_leaving) {
                turnPage();
            }
        };
        // A cancelled touch only hides the mark and never turns the page.
        touches->onTouchCancelled = [this](Touch*, Event*) { m_touchMark->setVisible(false); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [](KeyCode key, Event*) {
            if (key == KeyCode::Back) {
                Director::getInstance()->end();
            }
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    }

    void turnPage()
    {
        // Set first and never cleared, so further taps on this page during the transition do not
        // start a second one. The next page is a new layer with its own flag.
        m_leaving = true;
        AudioEngine::getInstance().playEffect(kClickSound);
        Scene* next = createShowcaseScene(1 - m_page);
        if (m_page == 0) {
            Director::getInstance()->replaceScene(TransitionFade::create(0.6f, next));
        } else {
            Director::getInstance()->replaceScene(TransitionSlideInR::create(0.5f, next));
        }
    }

    int m_page = 0;
    Sprite* m_touchMark = nullptr;
    ScrollView* m_list = nullptr;
    bool m_touchInList = false;
    bool m_leaving = false;
};

// Sets up the view and the first page at launch, then passes the system's background, foreground
// and resize events on to the director, the audio engine and the frame view.
class ShowcaseDelegate : public ApplicationDelegate {
public:
    void initContextAttributes() override { FrameView::setContextAttributes(ContextAttributes{}); }

    bool applicationDidFinishLaunching() override
    {
        Director* director = Director::getInstance();
        // A view that is already installed is kept with its own frame size. Either way one exists
        // from here on, which the design resolution call below relies on.
        if (!director->getFrameView()) {
            FrameView* view = FrameView::create("Velmstone");
            view->setFrameSize(kDesignWidth, kDesignHeight);
            director->setFrameView(view);
        }
        director->setProjection(Director::Projection::TwoD);
        director->setDisplayStats(false);
        director->setAnimationInterval(1.0 / 60.0);
        // ExactFit scales each axis separately to fill the frame: in a 960 x 800 frame, x is
        // doubled and y is unchanged.
        director->getFrameView()->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::ExactFit);
        // The asset tree's shared pictures and fonts, as the game finds them.
        FileUtils::getInstance().addSearchPath("gfx/game/small");
        FileUtils::getInstance().addSearchPath("gfx/game/en");
        // Comes last because creating the scene builds the page at once, and that already needs
        // the view and the search paths for the bitmap font.
        director->runWithScene(createShowcaseScene(0));
        return true;
    }

    void applicationDidEnterBackground() override
    {
        Director::getInstance()->stopAnimation();
        Director::getInstance()->pause();
        AudioEngine::getInstance().pauseBackgroundMusic();
        AudioEngine::getInstance().pauseAllEffects();
    }

    void applicationWillEnterForeground() override
    {
        Director* director = Director::getInstance();
        // Stopping first means the loop restarts from a stopped state even when no background call
        // came before.
        director->stopAnimation();
        director->resume();
        director->startAnimation();
    }

    void applicationScreenSizeChanged(int width, int height) override
    {
        FrameView* view = Director::getInstance()->getFrameView();
        // Skips sizes with no area, and calls that come before launch has made a view.
        if (width <= 0 || height <= 0 || !view) {
            return;
        }
        const Size& frame = view->getFrameSize();
        if (frame.width == static_cast<float>(width) && frame.height == static_cast<float>(height)) {
            return;
        }
        view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        // The policy in force is kept across a resize. ExactFit stands in only when none has been
        // set yet.
        ResolutionPolicy policy = view->getResolutionPolicy();
        if (policy == ResolutionPolicy::Unknown) {
            policy = ResolutionPolicy::ExactFit;
        }
        // The design size is applied again because the scale between design units and the frame
        // depends on the frame size just changed.
        view->setDesignResolutionSize(kDesignWidth, kDesignHeight, policy);
    }
};

}  // namespace

// Page 0 gives the node types and any other value the motion page, but turnPage computes 1 - page,
// so only 0 and 1 alternate properly. If the layer cannot be made, the scene is still returned,
// empty.
ve::Scene* createShowcaseScene(int page)
{
    Scene* scene = Scene::create();
    if (ShowcaseLayer* layer = ShowcaseLayer::create(page)) {
        scene->addChild(layer);
    }
    return scene;
}

// The caller owns the delegate. The function takes no arguments so that main can hand it to
// runDesktop as a factory.
std::unique_ptr<ve::ApplicationDelegate> createShowcaseDelegate()
{
    return std::make_unique<ShowcaseDelegate>();
}
