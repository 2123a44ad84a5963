// Sprite-sheet reading: the plist through FileUtils, rectangles and points parsed from the
// braced texts that sprite-sheet packers write.
#include "engine/files/SpriteSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/files/FileUtils.h"
#include "engine/files/Value.h"

namespace ve {

namespace {

// Rounds to the nearest integer, halves away from zero: 31.9999 gives 32 where a plain cast would
// give 31.
int toInt(float value) { return static_cast<int>(std::lround(value)); }

const Value* find(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// Keeps the trailing slash, and is empty for a bare name, so a file name can be appended directly:
// "ui/menu.plist" gives "ui/".
std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder is cut off first so that a dot in a folder name is not taken for the extension.
// "ui/menu.plist" gives "menu.png".
std::string defaultTextureName(const std::string& plistPath) {
    std::string name = plistPath.substr(folderOf(plistPath).size());
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name + ".png";
}

// Only a missing or bad rectangle fails, and it does so before `frame` is touched. Other fields
// that are missing or unreadable fall back to defaults.
bool readFrame(const std::string& name, const ValueMap& fields, SpriteSheetFrame& frame) {
    const Value* rectText = find(fields, "frame");
    float rect[4];
    if (rectText == nullptr || !parseBracedNumbers(rectText->asString(), rect, 4) ||
        rect[2] < 0 || rect[3] < 0) {
        return false;
    }
    frame.name = name;
    frame.x = toInt(rect[0]);
    frame.y = toInt(rect[1]);
    frame.w = toInt(rect[2]);
    frame.h = toInt(rect[3]);
    if (const Value* rotated = find(fields, "rotated")) {
        frame.rotated = rotated->asBool();
    }
    float pair[2];
    const Value* offset = find(fields, "offset");
    // `pair` is used only after a successful parse, since a failed one may have filled part of it.
    if (offset != nullptr && parseBracedNumbers(offset->asString(), pair, 2)) {
        frame.offsetX = pair[0];
        frame.offsetY = pair[1];
    }
    const Value* sourceSize = find(fields, "sourceSize");
    if (sourceSize != nullptr && parseBracedNumbers(sourceSize->asString(), pair, 2)) {
        frame.sourceW = toInt(pair[0]);
        frame.sourceH = toInt(pair[1]);
    } else {
        frame.sourceW = frame.w;
        frame.sourceH = frame.h;
    }
    return true;
}

}  // namespace

// Braces, commas and blanks are all plain separators and nesting is not checked, so
// "{{1,2},{3,4}}" and "1 2 3 4" give the same four numbers. After a failure `values` may be partly
// written.
bool parseBracedNumbers(const std::string& text, float* values, int count) {
    int found = 0;
    const char* p = text.c_str();
    while (*p != '\0') {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        char* end = nullptr;
        float value = std::strtof(p, &end);
        // The count is tested before the store, so one number too many fails instead of writing
        // past the array. Text that is no number, infinities and NaN fail too.
        if (end == p || !std::isfinite(value) || found == count) {
            return false;
        }
        values[found++] = value;
        p = end;
    }
    return found == count;
}

bool parseSpriteSheet(const std::string& plistFullPath, SpriteSheetData& out) {
    out = SpriteSheetData();
    ValueMap root = FileUtils::getInstance().getValueMapFromFile(plistFullPath);
    const Value* frames = find(root, "frames");
    if (frames == nullptr || frames->getType() != Value::Type::Map) {
        return false;
    }
    for (const auto& [name, fields] : frames->asValueMap()) {
        SpriteSheetFrame frame;
        // A bad entry is skipped and the rest kept, so the result can be true with no frames at
        // all.
        if (fields.getType() == Value::Type::Map && readFrame(name, fields.asValueMap(), frame)) {
            out.frames.push_back(std::move(frame));
        }
    }
    std::sort(out.frames.begin(), out.frames.end(),
              [](const SpriteSheetFrame& a, const SpriteSheetFrame& b) { return a.name < b.name; });

    std::string textureName;
    if (const Value* metadata = find(root, "metadata")) {
        // `metadata` is a pointer to const, so when it is not a dictionary this reads the shared
        // empty map and the default name applies.
        if (const Value* file = find(metadata->asValueMap(), "textureFileName")) {
            textureName = file->asString();
        }
    }
    if (textureName.empty()) {
        textureName = defaultTextureName(plistFullPath);
    }
    // The texture is looked for beside the plist: "ui/menu.plist" with "menu.png" gives
    // "ui/menu.png".
    out.textureFile = folderOf(plistFullPath) + textureName;
    return true;
}

}  // namespace ve
