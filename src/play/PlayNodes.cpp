// Node builders with fallbacks for missing assets, and the guarded manager access.
#include "play/PlayNodes.h"

#include "app/AppManager.h"

namespace play {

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
    if (label == nullptr) label = ve::Label::createWithSystemFont(text, "", 20.0f);
    return label;
}

AppManager* playApp() { return AppManager::sharedAppManager(); }

void playSound(const char* name)
{
    if (AppManager* app = playApp()) app->playSoundEffect(name);
}

}  // namespace play
