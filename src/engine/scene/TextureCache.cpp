// TextureCache: keyed by full path so that two names for one file share a texture.
#include "engine/scene/TextureCache.h"

#include "engine/backend/Backend.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/files/ImageInfo.h"

namespace ve {

// Loads image files into backend textures and keeps one per resolved path. addImage returns a
// cached texture or reads the file, picks a decoder by its content and stores the result. The
// map's reference keeps each texture alive until a remove call or this destructor drops it.
TextureCache::~TextureCache()
{
    removeAllTextures();
}

Texture2D* TextureCache::addImage(const std::string& name)
{
    if (name.empty()) {
        return nullptr;
    }
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(name);
    if (fullPath.empty()) {
        return nullptr;
    }
    if (auto it = m_textures.find(fullPath); it != m_textures.end()) {
        return it->second.get();
    }
    const std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(fullPath);
    if (bytes.empty()) {
        return nullptr;
    }
    Backend* backend = Director::getInstance()->getBackend();
    TextureInfo info;
    if (isTextureContainer(bytes)) {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
        if (!decodeTextureContainer(bytes, width, height, rgba)) {
            return nullptr;
        }
        info = backend->createTexture(width, height, rgba);
    } else {
        info = backend->loadTexture(bytes);
    }
    // Covers both ways of creating the texture. Failures are not stored, so a later call tries the
    // file again.
    if (info.handle == 0) {
        return nullptr;
    }
    Texture2D* texture = Texture2D::create(info.handle, info.width, info.height, fullPath);
    // The map's reference keeps the autoreleased texture alive.
    m_textures[fullPath] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const
{
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(name);
    // A name that no longer resolves is looked up as it stands.
    auto it = m_textures.find(fullPath.empty() ? name : fullPath);
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture)
{
    // Searches by pointer, so no key is needed; null matches no entry.
    std::erase_if(m_textures, [texture](const auto& entry) { return entry.second.get() == texture; });
}

void TextureCache::removeTextureForKey(const std::string& name)
{
    if (Texture2D* texture = getTextureForKey(name)) {
        removeTexture(texture);
    }
}

void TextureCache::removeAllTextures()
{
    // The local map drops the references at the end of the function, when m_textures is already
    // empty.
    auto textures = std::move(m_textures);
    m_textures.clear();
}

void TextureCache::removeUnusedTextures()
{
    // A count of 1 is the cache's own reference.
    std::erase_if(m_textures, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

}  // namespace ve
