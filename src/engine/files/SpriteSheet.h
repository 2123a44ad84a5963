// Sprite-sheet property lists read into plain frame records: the root dictionary's "frames"
// (name -> "frame" "{{x,y},{w,h}}", "offset" "{x,y}", "rotated", "sourceSize" "{w,h}") and
// "metadata" ("textureFileName", "size", "format"). The sprite frame cache builds on these.
#pragma once

#include <string>
#include <vector>

namespace ve {

struct SpriteSheetFrame {
    std::string name;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool rotated = false;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int sourceW = 0;
    int sourceH = 0;
};

struct SpriteSheetData {
    std::string textureFile;  // resolved relative to the plist's folder
    std::vector<SpriteSheetFrame> frames;  // sorted by name
};

// False when the file cannot be read or has no "frames" dictionary. A frame whose rectangle
// cannot be read is left out; a missing "sourceSize" means the frame's own size. Without
// "metadata"/"textureFileName" the texture is the plist's name with ".png" in place of ".plist".
bool parseSpriteSheet(const std::string& plistFullPath, SpriteSheetData& out);

// The numbers of a "{a,b}" or "{{a,b},{c,d}}" text, in order; false unless exactly `count`.
bool parseBracedNumbers(const std::string& text, float* values, int count);

}  // namespace ve
