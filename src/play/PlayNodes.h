// Small node builders shared by the play and stage scenes. They never return null: a missing
// image gives an empty sprite and a missing bitmap font a system-font label, so a scene with
// an incomplete asset tree still builds and plays.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class AppManager;

namespace play {

ve::Sprite* makeSprite(const std::string& image);
ve::Sprite* makeSprite(const std::string& image, const ve::Vec2& anchor, const ve::Vec2& position);
// A sprite frame of the loaded sheets, or an empty sprite.
ve::Sprite* makeFrameSprite(const std::string& frameName);
// A solid rectangle of the colour with the opacity, centred at the position.
ve::Sprite* makeSolidSprite(const ve::Size& size, const ve::Color3B& color, uint8_t opacity, const ve::Vec2& position);
ve::Label* makeNumberLabel(const std::string& font, const std::string& text);
// A heading in the chunky style of the header's pictures: bold system-font letters in `fill`
// with a thick `outline` (copies of the words drawn around them, behind).
ve::Label* makeHeadingLabel(const std::string& text, float size, const ve::Color4B& fill, const ve::Color4B& outline);
// Sets the text and shrinks the label evenly when it is wider than `maxWidth` (a long number
// on a pill sized for two digits), or restores its full size when it fits.
void setTextWithin(ve::Label* label, const std::string& text, float maxWidth);

// The application manager when it exists (it is gone after shutdown).
AppManager* playApp();
// Plays a named sound effect through the manager, if there is one.
void playSound(const char* name);

}  // namespace play
