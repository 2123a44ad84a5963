// Drawable nodes on the null backend: label sizes from the fixed metrics and wrapping, bitmap
// font labels from a text .fnt file, and the nine quads of a nine-patch sprite.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/null/NullBackend.h"
#include "engine/director/Director.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/Sprite.h"
#include "engine/testkit/TestKit.h"

namespace ve {
namespace {

// The first bytes of a PNG file: enough for the null backend to know the image size.
std::string pngHeader(uint32_t width, uint32_t height) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    auto put32 = [&bytes](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((v >> shift) & 0xff));
    };
    put32(13);
    bytes += "IHDR";
    put32(width);
    put32(height);
    bytes.append(5, '\0');
    return bytes;
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::vector<DrawCommand> quads(const DrawList& list) {
    std::vector<DrawCommand> out;
    for (const DrawCommand& c : list.commands()) {
        if (c.kind == DrawCommand::Kind::TexturedQuad) out.push_back(c);
    }
    return out;
}

TEST(LabelTest, SystemFontSizesComeFromTheNullMetricsAndWrapToTheBoxWidth) {
    TestKit kit;
    Label* label = Label::createWithSystemFont("Hello", "", 20.0f);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 5 * 12.0f);   // 0.6 x size per character
    EXPECT_FLOAT_EQ(label->getContentSize().height, 24.0f);      // 1.2 x size per line

    label->setDimensions(100, 0);
    label->setString("one two three\nfour");
    EXPECT_EQ(label->getLines(), (std::vector<std::string>{"one two", "three", "four"}));
    EXPECT_FLOAT_EQ(label->getContentSize().width, 100.0f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 3 * 24.0f);
    // Text without spaces breaks between characters; UTF-8 characters count once.
    label->setString("\xEA\xB0\x80\xEA\xB0\x80\xEA\xB0\x80\xEA\xB0\x80\xEA\xB0\x80\xEA\xB0\x80\xEA\xB0\x80\xEA\xB0\x80\xEA\xB0\x80");
    EXPECT_EQ(label->getStringNumLines(), 2);  // 9 characters of 12 in lines of 100
}

// "digits.fnt" in `dir`: the glyphs 1 and 2 on one 64 x 32 page, with 1 then 2 kerned by -2.
void writeDigitsFont(const std::string& dir) {
    writeFile(dir + "digits.png", pngHeader(64, 32));
    writeFile(dir + "digits.fnt",
              "info face=\"Digits\" size=32\n"
              "common lineHeight=30 base=24 scaleW=64 scaleH=32 pages=1\n"
              "page id=0 file=\"digits.png\"\n"
              "chars count=2\n"
              "char id=49 x=0 y=0 width=10 height=20 xoffset=1 yoffset=4 xadvance=12 page=0\n"
              "char id=50 x=10 y=0 width=14 height=20 xoffset=0 yoffset=4 xadvance=15 page=0\n"
              "kerning first=49 second=50 amount=-2\n");
}

TEST(LabelTest, BitmapFontLabelsMeasureAndPlaceGlyphsFromTheFntFile) {
    TestKit kit;
    const std::string dir = kit.writablePath();
    writeDigitsFont(dir);
    kit.setSearchPaths({dir});
    Label* label = Label::createWithBMFont("digits.fnt", "121");
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 12 + (15 - 2) + 12);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 30.0f);

    Scene* scene = Scene::create();
    label->setAnchorPoint(Vec2::ZERO);
    scene->addChild(label);
    kit.runScene(scene);
    const auto glyphs = quads(kit.director().getLastDrawList());
    ASSERT_EQ(glyphs.size(), 3u);
    // Second glyph: pen 12, kerning -2, no offset; its top sits 4 below the line top (y 30).
    // Frame pixels are y-down, so the quad's local origin (bottom left) maps to 800 - 6.
    EXPECT_FLOAT_EQ(glyphs[1].transform.tx, 10.0f);
    EXPECT_FLOAT_EQ(glyphs[1].transform.ty, 800.0f - 6.0f);
    EXPECT_EQ(glyphs[1].source.origin.x, 10.0f);
    EXPECT_EQ(glyphs[1].source.size.width, 14.0f);

    EXPECT_EQ(Label::createWithBMFont("missing.fnt", "1"), nullptr);
}

// A bitmap label keeps its glyphs' places between frames; every change that moves them (text,
// alignment, a box set through the dimensions or directly) shows in the next frame exactly as
// on a label built with the final settings.
TEST(LabelTest, BitmapGlyphsFollowEveryChangeMadeAfterTheyWereDrawn) {
    TestKit kit;
    const std::string dir = kit.writablePath();
    writeDigitsFont(dir);
    kit.setSearchPaths({dir});
    auto drawn = [&kit](Label* label) {
        Scene* scene = Scene::create();
        label->setAnchorPoint(Vec2::ZERO);
        scene->addChild(label);
        kit.runScene(scene);
        kit.stepFrames(1);
        return quads(kit.director().getLastDrawList());
    };
    auto expectSame = [](const std::vector<DrawCommand>& a, const std::vector<DrawCommand>& b, const char* what) {
        ASSERT_EQ(a.size(), b.size()) << what;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_FLOAT_EQ(a[i].transform.tx, b[i].transform.tx) << what << " glyph " << i;
            EXPECT_FLOAT_EQ(a[i].transform.ty, b[i].transform.ty) << what << " glyph " << i;
            EXPECT_EQ(a[i].source.origin.x, b[i].source.origin.x) << what << " glyph " << i;
        }
    };

    RefPtr<Label> label = Label::createWithBMFont("digits.fnt", "1");
    ASSERT_EQ(drawn(label.get()).size(), 1u);

    label->setString("212");
    label->setDimensions(100.0f, 80.0f);
    label->setAlignment(TextHAlignment::Right, TextVAlignment::Center);
    RefPtr<Label> fresh = Label::createWithBMFont("digits.fnt", "212");
    fresh->setDimensions(100.0f, 80.0f);
    fresh->setAlignment(TextHAlignment::Right, TextVAlignment::Center);
    expectSame(drawn(label.get()), drawn(fresh.get()), "text, box and alignment");

    label->setContentSize(Size(60.0f, 40.0f));
    fresh = Label::createWithBMFont("digits.fnt", "212");
    fresh->setDimensions(100.0f, 80.0f);
    fresh->setAlignment(TextHAlignment::Right, TextVAlignment::Center);
    fresh->setContentSize(Size(60.0f, 40.0f));
    expectSame(drawn(label.get()), drawn(fresh.get()), "content size");
}

// Numbers from a font file are bounded before any conversion: huge, negative, infinite and
// NaN values never reach an integer cast; codes and pages out of range drop what they name.
TEST(BitmapFontTest, OutsideNumbersAreBoundedOrDropped) {
    struct Case {
        const char* line;
        char32_t code;     // the glyph the line should define
        bool defined;
        float x;           // its x, clamped
        int page;
    };
    const Case cases[] = {
        {"char id=65 x=3 page=0", 65, true, 3.0f, 0},
        {"char id=66 x=1e30 page=1e30", 66, true, 65536.0f, -1},
        {"char id=67 x=-1e30 page=-1", 67, true, -65536.0f, -1},
        {"char id=68 x=inf page=nan", 68, true, 0.0f, -1},
        {"char id=69 x=nan page=inf", 69, true, 0.0f, -1},
        {"char id=70.9 x=junk page=2.5", 70, true, 0.0f, 2},
        {"char id=1e30 x=1", 0, false, 0.0f, 0},
        {"char id=-1 x=1", 0xFFFFFFFF, false, 0.0f, 0},
        {"char id=inf x=1", 0, false, 0.0f, 0},
        {"char id=1114112 x=1", 1114112, false, 0.0f, 0},
    };
    for (const Case& c : cases) {
        BitmapFont font;
        ASSERT_TRUE(BitmapFont::parse(std::string("common lineHeight=1e39 base=-inf\n") + c.line, "", font));
        SCOPED_TRACE(c.line);
        EXPECT_EQ(font.getLineHeight(), 65536.0f);
        const BitmapGlyph* glyph = font.findGlyph(c.code);
        ASSERT_EQ(glyph != nullptr, c.defined);
        if (glyph != nullptr) {
            EXPECT_EQ(glyph->x, c.x);
            EXPECT_EQ(glyph->page, c.page);
        }
    }
    BitmapFont font;
    ASSERT_TRUE(BitmapFont::parse("common lineHeight=10\n"
                                  "page id=1e30 file=a.png\npage id=-5 file=b.png\npage id=nan file=c.png\n"
                                  "kerning first=1e30 second=65 amount=3\nkerning first=65 second=66 amount=inf\n",
                                  "", font));
    EXPECT_EQ(font.getKerning(65, 66), 0.0f);
}

TEST(Scale9SpriteTest, CornersKeepTheirSizeAndTheCentreStretches) {
    TestKit kit;
    const std::string dir = kit.writablePath();
    writeFile(dir + "panel.png", pngHeader(30, 30));
    kit.setSearchPaths({dir});
    Scale9Sprite* panel = Scale9Sprite::create("panel.png", Rect(10, 10, 10, 10));
    ASSERT_NE(panel, nullptr);
    panel->setPreferredSize(Size(100, 60));
    panel->setAnchorPoint(Vec2::ZERO);
    Scene* scene = Scene::create();
    scene->addChild(panel);
    kit.runScene(scene);

    const auto patches = quads(kit.director().getLastDrawList());
    ASSERT_EQ(patches.size(), 9u);
    // Each patch is a 10 x 10 source square scaled into its cell; widths 10, 80, 10 and
    // heights 10, 40, 10 (the transform's scale carries the stretch).
    const float widths[3] = {10, 80, 10};
    const float heights[3] = {10, 40, 10};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(patches[i].width, 10.0f);
        EXPECT_FLOAT_EQ(patches[i].width * patches[i].transform.a, widths[i % 3]);
        EXPECT_FLOAT_EQ(patches[i].height * -patches[i].transform.d, heights[i / 3]);
        EXPECT_FLOAT_EQ(patches[i].source.origin.x, 10.0f * (i % 3));
        EXPECT_FLOAT_EQ(patches[i].source.origin.y, 10.0f * (i / 3));
    }
}

TEST(SpriteTest, ARegionOfAFileIsDrawnWithTintOpacityAndFlipsAndCascadedParentOpacity) {
    TestKit kit;
    const std::string dir = kit.writablePath();
    writeFile(dir + "atlas.png", pngHeader(128, 64));
    kit.setSearchPaths({dir});
    Sprite* sprite = Sprite::create("atlas.png", Rect(32, 16, 40, 20));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 40.0f);
    sprite->setColor(Color3B(200, 100, 50));
    sprite->setOpacity(128);
    sprite->setFlippedX(true);
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    parent->addChild(sprite);
    Scene* scene = Scene::create();
    scene->addChild(parent);
    kit.runScene(scene);

    const auto drawn = quads(kit.director().getLastDrawList());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].source.origin.x, 32.0f);
    EXPECT_EQ(drawn[0].source.size.height, 20.0f);
    EXPECT_TRUE(drawn[0].flipX);
    EXPECT_FALSE(drawn[0].flipY);
    EXPECT_EQ(drawn[0].color.r, 200);
    EXPECT_EQ(drawn[0].color.b, 50);
    EXPECT_EQ(drawn[0].color.a, 64);  // 128 of 128
    EXPECT_EQ(Sprite::create("absent.png"), nullptr);
}

TEST(BackendChangeTest, NodesBuiltOnAnEarlierBackendNeverTouchTheNewOnesTextures) {
    TestKit kit;
    const std::string dir = kit.writablePath();
    writeFile(dir + "a.png", pngHeader(8, 8));
    writeFile(dir + "digits.png", pngHeader(16, 16));
    writeFile(dir + "digits.fnt",
              "common lineHeight=10 base=8\npage id=0 file=\"digits.png\"\n"
              "char id=49 x=0 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5 page=0\n");
    kit.setSearchPaths({dir});
    RefPtr<Sprite> old = Sprite::create("a.png");
    RefPtr<Label> digits = Label::createWithBMFont("digits.fnt", "11");
    RefPtr<Label> text = Label::createWithSystemFont("old", "", 12);
    Scene* scene = Scene::create();
    scene->addChild(text.get());
    kit.runScene(scene);  // draws the system text once on the first backend

    auto replacement = std::make_unique<NullBackend>();
    NullBackend* fresh = replacement.get();
    kit.director().setBackend(std::move(replacement));  // drops the caches, fonts included
    ASSERT_NE(Sprite::create("a.png"), nullptr);          // handle 1 again, on the new backend
    kit.stepFrames(1);                                    // the label renders anew here
    const std::size_t live = fresh->liveTextureCount();
    EXPECT_EQ(live, 2u);
    old.reset();                   // its handle belongs to the first backend: nothing released
    digits->setString("111");      // the font it shares is still whole
    EXPECT_FLOAT_EQ(digits->getContentSize().width, 15.0f);
    digits.reset();
    EXPECT_EQ(fresh->liveTextureCount(), live);
}

TEST(SpriteBatchNodeTest, ChildrenShareTheTextureAndDrawInOrder) {
    TestKit kit;
    const std::string dir = kit.writablePath();
    writeFile(dir + "sheet.png", pngHeader(64, 64));
    kit.setSearchPaths({dir});
    SpriteBatchNode* batch = SpriteBatchNode::create("sheet.png");
    ASSERT_NE(batch, nullptr);
    for (int i = 0; i < 3; ++i) {
        Sprite* sprite = Sprite::createWithTexture(batch->getTexture(), Rect(16.0f * i, 0, 16, 16));
        sprite->setPosition(20.0f * i, 0);
        batch->addChild(sprite, 2 - i);  // z-order reverses the insertion order
    }
    Scene* scene = Scene::create();
    scene->addChild(batch);
    kit.runScene(scene);
    const auto drawn = quads(kit.director().getLastDrawList());
    ASSERT_EQ(drawn.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(drawn[i].texture, batch->getTexture()->getHandle());
        EXPECT_FLOAT_EQ(drawn[i].source.origin.x, 16.0f * (2 - i));
    }
}

}  // namespace
}  // namespace ve
