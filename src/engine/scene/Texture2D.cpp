// Texture2D: hands its backend texture back when destroyed.
#include "engine/scene/Texture2D.h"

#include "engine/backend/Backend.h"
#include "engine/director/Director.h"

namespace ve {

// Wraps a backend texture with its pixel size and gives the handle back on destruction. create
// notes the director's backend generation, which the destructor compares so that a handle goes
// back only to the backend generation it came from. The new object is autoreleased, so a caller
// that keeps it must hold a reference.
Texture2D* Texture2D::create(TextureHandle handle, int pixelsWide, int pixelsHigh, const std::string& path)
{
    auto* texture = new Texture2D();
    texture->m_handle = handle;
    texture->m_width = pixelsWide;
    texture->m_height = pixelsHigh;
    texture->m_path = path;
    if (Director* director = Director::getInstanceIfCreated()) {
        texture->m_backendGeneration = director->getBackendGeneration();
    }
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D()
{
    Director* director = Director::getInstanceIfCreated();
    // Handle 0 stands for no texture.
    if (director && m_handle != 0 && director->getBackendGeneration() == m_backendGeneration) {
        director->getBackend()->releaseTexture(m_handle);
    }
}

Size Texture2D::getContentSize() const
{
    Director* director = Director::getInstanceIfCreated();
    // At scale 2, 200 pixels give a content width of 100; without a director the scale is 1.
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    return Size(static_cast<float>(m_width) / scale, static_cast<float>(m_height) / scale);
}

}  // namespace ve
