// SpriteFrameCache: named sprite frames loaded from sprite-sheet property lists. Loading a
// sheet loads its texture (which may be a texture container) through the texture cache and
// adds one frame per entry; later sheets replace frames of the same name.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace ve {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // False when the sheet or its texture cannot be loaded (nothing is added then).
    bool addSpriteFramesWithFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    std::size_t getSpriteFrameCount() const { return m_frames.size(); }

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> m_frames;
    std::unordered_set<std::string> m_loadedSheets;  // full paths
};

}  // namespace ve
