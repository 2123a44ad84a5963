// Node builders with fallbacks for missing assets, and the guarded manager access.
#include "play/PlayNodes.h"

#include <algorithm>
#include <cmath>

#include "app/AppManager.h"

namespace play {

// A missing image gives an empty sprite instead of null, which lets callers such as the overload
// below position it and add children without a check.
ve::Sprite* makeSprite(const std::string& image)
{
    ve::Sprite* sprite = ve::Sprite::create(image);
    return sprite != nullptr ? sprite : ve::Sprite::create();
}

ve::Sprite* makeSprite(const std::string& image, const ve::Vec2& anchor, const ve::Vec2& position)
{
    ve::Sprite* sprite = makeSprite(image);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    return sprite;
}

ve::Sprite* makeFrameSprite(const std::string& frameName)
{
    ve::Sprite* sprite = ve::Sprite::createWithSpriteFrameName(frameName);
    return sprite != nullptr ? sprite : ve::Sprite::create();
}

// With no image to take a size from, the texture rectangle alone sets the area that the colour
// fills.
ve::Sprite* makeSolidSprite(const ve::Size& size, const ve::Color3B& color, uint8_t opacity, const ve::Vec2& position)
{
    ve::Sprite* sprite = ve::Sprite::create();
    sprite->setTextureRect(ve::Rect(0.0f, 0.0f, size.width, size.height));
    sprite->setColor(color);
    sprite->setOpacity(opacity);
    sprite->setPosition(position);
    return sprite;
}

ve::Label* makeNumberLabel(const std::string& font, const std::string& text)
{
    ve::Label* label = ve::Label::createWithBMFont(font, text);
    // If the bitmap font cannot be loaded, the text still appears in a system font at size 20.
    if (label == nullptr) label = ve::Label::createWithSystemFont(text, "", 20.0f);
    return label;
}

ve::Label* makeHeadingLabel(const std::string& text, float size, const ve::Color4B& fill, const ve::Color4B& outline)
{
    // The bold face is found by name in the asset tree or the system's fonts, the regular chain
    // behind it for letters it lacks.
    constexpr const char* kBoldFont = "NotoSans-Bold";
    // The outline is 9 percent of the font size but at least 2: size 20 gives 1.8, raised to 2,
    // and size 40 gives 3.6.
    const float width = std::max(2.0f, size * 0.09f);
    ve::Label* label = ve::Label::createWithSystemFont(text, kBoldFont, size);
    label->setTextColor(fill);
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * 3.14159265f / 4.0f;
        ve::Label* edge = ve::Label::createWithSystemFont(text, kBoldFont, size);
        edge->setTextColor(outline);
        edge->setAnchorPoint({0.0f, 0.0f});
        // Eight copies stand 45 degrees apart around the text, all lowered by 0.35 of the width so
        // the edge is heavier below. At size 40 the top copy is 2.34 up and the bottom one 4.86
        // down.
        edge->setPosition(width * std::cos(angle), width * std::sin(angle) - width * 0.35f);
        // The negative order puts the copies behind the fill.
        label->addChild(edge, -1);
    }
    return label;
}

void setTextWithin(ve::Label* label, const std::string& text, float maxWidth)
{
    if (label == nullptr) return;
    label->setString(text);
    const float width = label->getContentSize().width;
    // Text 300 wide with a limit of 200 is scaled to two thirds. The scale is set on every call,
    // so a shorter text returns to full size, and the zero test avoids dividing by an empty text's
    // width.
    label->setScale(width > maxWidth && width > 0.0f ? maxWidth / width : 1.0f);
}

AppManager* playApp() { return AppManager::sharedAppManager(); }

// Does nothing when there is no manager, so click handlers can call it unconditionally.
void playSound(const char* name)
{
    if (AppManager* app = playApp()) app->playSoundEffect(name);
}

}  // namespace play
