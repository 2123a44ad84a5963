// TiledSprite: a sprite holding an ordered list of frames, each a whole image file, and
// showing one of them by index (indicators with a fixed set of looks).
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

class TiledSprite : public ve::Sprite {
 public:
  // A null-terminated list of image paths: create("a.png", "b.png", nullptr). Files that do
  // not load are left out. Autoreleased; null when the base initialisation fails.
  static TiledSprite* create(const char* firstImage, ...);
  static TiledSprite* createWithFiles(const std::vector<std::string>& images);

  // Shows frame `index`, or frame 0 when the index is out of range; nothing without frames.
  void setTileIndex(int index);
  int getTileIndex() const { return m_tileIndex; }
  int getTileCount() const { return m_tileCount; }
  ve::SpriteFrame* getTileFrame(int index) const;

 protected:
  TiledSprite() = default;
  ~TiledSprite() override;

  void addTile(const std::string& image);

  std::vector<ve::SpriteFrame*> m_frames;  // each retained while in the list
  int m_tileIndex = 0;
  int m_tileCount = 0;
};
