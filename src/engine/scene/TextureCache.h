// TextureCache: loads each image file once. A name is resolved through FileUtils' search
// paths; PNG, WebP and JPEG files are decoded by the backend, texture containers
// (".pvr.ccz": a header then a zlib stream of RGBA pixels) are unpacked here and handed over
// as pixels. A file that is missing or cannot be decoded gives null.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/scene/Texture2D.h"

namespace ve {

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    Texture2D* addImage(const std::string& name);
    // Null when the file has not been loaded.
    Texture2D* getTextureForKey(const std::string& name) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    // Drops textures nothing else holds.
    void removeUnusedTextures();
    std::size_t getTextureCount() const { return m_textures.size(); }

private:
    std::unordered_map<std::string, RefPtr<Texture2D>> m_textures;  // by full path
};

}  // namespace ve
