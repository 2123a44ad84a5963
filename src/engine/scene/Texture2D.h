// Texture2D: an image loaded into the backend: its handle and its size in pixels. Its content
// size is the pixel size divided by the director's content scale factor. The backend texture
// is released with the object.
#pragma once

#include <string>

#include "engine/backend/DrawList.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace ve {

class Texture2D : public Ref {
public:
    // Takes ownership of a backend texture.
    static Texture2D* create(TextureHandle handle, int pixelsWide, int pixelsHigh, const std::string& path = {});

    TextureHandle getHandle() const { return m_handle; }
    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const;
    const std::string& getPath() const { return m_path; }

private:
    Texture2D() = default;
    ~Texture2D() override;

    TextureHandle m_handle = 0;
    unsigned m_backendGeneration = 0;  // the backend that made the handle
    int m_width = 0;
    int m_height = 0;
    std::string m_path;
};

}  // namespace ve
