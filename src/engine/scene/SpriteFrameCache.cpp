// SpriteFrameCache: turns the parsed sheet records into frames. Sheet offsets are measured
// with y upwards, as sprites use them.
#include "engine/scene/SpriteFrameCache.h"

#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/files/SpriteSheet.h"
#include "engine/scene/TextureCache.h"

namespace ve {

namespace {
// Turns sheet files into named frames and serves them from one process-wide cache, which
// getInstance creates on first use and creates empty again after destroyInstance. A load resolves
// the path, parses the sheet, gets the texture and only then fills the frame map, so a failure
// leaves both containers untouched. The set of loaded paths makes a second load of the same sheet
// return early.
SpriteFrameCache* g_spriteFrameCache = nullptr;
}

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (!g_spriteFrameCache) {
        g_spriteFrameCache = new SpriteFrameCache();
    }
    return g_spriteFrameCache;
}

void SpriteFrameCache::destroyInstance()
{
    delete g_spriteFrameCache;
    g_spriteFrameCache = nullptr;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(plist);
    if (fullPath.empty()) {
        return false;
    }
    // Testing the resolved path makes two names for one file count as the same sheet.
    if (m_loadedSheets.count(fullPath)) {
        return true;
    }
    SpriteSheetData sheet;
    if (!parseSpriteSheet(fullPath, sheet)) {
        return false;
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(sheet.textureFile);
    if (!texture) {
        return false;
    }
    for (const SpriteSheetFrame& record : sheet.frames) {
        const Rect rect(static_cast<float>(record.x), static_cast<float>(record.y), static_cast<float>(record.w),
                        static_cast<float>(record.h));
        // A record without a source size counts as untrimmed: w 40 with sourceW 0 gives an
        // original width of 40, while sourceW 64 gives 64.
        const Size original(static_cast<float>(record.sourceW > 0 ? record.sourceW : record.w),
                            static_cast<float>(record.sourceH > 0 ? record.sourceH : record.h));
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, record.rotated,
                                                            Vec2(record.offsetX, record.offsetY), original);
        m_frames[record.name] = frame;
    }
    m_loadedSheets.insert(fullPath);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const
{
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(plist);
    return !fullPath.empty() && m_loadedSheets.count(fullPath) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (frame && !name.empty()) {
        m_frames[name] = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto it = m_frames.find(name);
    // The pointer is the map's own; a caller that needs the frame after its removal has to hold a
    // reference.
    return it == m_frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    m_frames.erase(name);
}

void SpriteFrameCache::removeSpriteFrames()
{
    m_frames.clear();
    // Cleared together with the frames: a path left here would make a later load return true
    // without adding anything.
    m_loadedSheets.clear();
}

}  // namespace ve
