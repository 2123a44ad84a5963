// SdlTextureTable: the backend's textures by handle, shared by the backend and the code that
// draws a frame from them.
#pragma once

#include <unordered_map>

#include "engine/backend/DrawList.h"

struct SDL_Texture;

namespace ve {

struct SdlTextureEntry {
    SDL_Texture* texture = nullptr;
    int width = 0;  // pixels
    int height = 0;
    bool opaque = false;  // every pixel fully opaque: drawn without blending at full opacity
};

using SdlTextureTable = std::unordered_map<TextureHandle, SdlTextureEntry>;

}  // namespace ve
