// TiledSprite: frames loaded through the texture cache, one shown at a time.
#include "ui/TiledSprite.h"

#include <cstdarg>

#include "engine/director/Director.h"
#include "engine/scene/TextureCache.h"

// Loads whole image files into a list of retained frames and displays one of them. Both create
// functions end in createWithFiles, which passes each path to addTile and then shows frame 0 if
// there is one. m_tileCount grows together with m_frames, so the index checks can use it as the
// list's size.
TiledSprite* TiledSprite::create(const char* firstImage, ...) {
  std::vector<std::string> images;
  va_list rest;
  va_start(rest, firstImage);
  for (const char* image = firstImage; image; image = va_arg(rest, const char*)) {
    images.emplace_back(image);
  }
  va_end(rest);
  return createWithFiles(images);
}

TiledSprite* TiledSprite::createWithFiles(const std::vector<std::string>& images) {
  auto* sprite = new TiledSprite();
  if (!sprite->init()) {
    delete sprite;
    return nullptr;
  }
  // A file that fails to load takes no slot, so later ones move down: if the second of three
  // fails, the third gets index 1.
  for (const std::string& image : images) sprite->addTile(image);
  if (sprite->m_tileCount > 0) {
    sprite->m_tileIndex = 0;
    sprite->setSpriteFrame(sprite->m_frames.front());
  }
  sprite->autorelease();
  return sprite;
}

TiledSprite::~TiledSprite() {
  // Balances the retain in addTile.
  for (ve::SpriteFrame* frame : m_frames) frame->release();
}

void TiledSprite::addTile(const std::string& image) {
  ve::Texture2D* texture = ve::Director::getInstance()->getTextureCache()->addImage(image);
  if (!texture) return;
  const ve::Rect whole(0.0f, 0.0f, static_cast<float>(texture->getPixelsWide()),
                       static_cast<float>(texture->getPixelsHigh()));
  ve::SpriteFrame* frame = ve::SpriteFrame::createWithTexture(texture, whole);
  if (!frame) return;
  frame->retain();
  m_frames.push_back(frame);
  ++m_tileCount;
}

void TiledSprite::setTileIndex(int index) {
  if (m_frames.empty()) return;
  m_tileIndex = (index >= 0 && index < m_tileCount) ? index : 0;
  setSpriteFrame(m_frames[static_cast<std::size_t>(m_tileIndex)]);
}

ve::SpriteFrame* TiledSprite::getTileFrame(int index) const {
  // Unlike setTileIndex, a bad index gives null here instead of frame 0.
  if (index < 0 || index >= m_tileCount) return nullptr;
  return m_frames[static_cast<std::size_t>(index)];
}
