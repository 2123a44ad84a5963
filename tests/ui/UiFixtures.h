// Shared pieces of the widget tests: image files the null backend can size (a PNG signature
// and header chunk are enough for it), and a click target that records what it hears.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "ui/TouchSprite.h"
#include "ui/ZvLayer.h"

namespace uitest {

// Writes a PNG header of the given pixel size to `path` (directories must exist).
inline void writeImage(const std::string& path, int width, int height) {
  std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (int value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
  }
  for (uint8_t b : {8, 6, 0, 0, 0, 0, 0, 0, 0}) bytes.push_back(b);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

// A sound table naming the button click, as "raw/SoundEffects.plist" under `root`.
inline void writeSoundTable(const std::string& root) {
  std::ofstream(root + "raw/SoundEffects.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>BTN_CLICK</key><string>click.ogg</string></dict></plist>\n";
}

struct Click {
  tagCLICK_EVENT_ID event;
  int tag;
  bool inside;
  bool operator==(const Click&) const = default;
};

// Records every delivery; claims (returns) `claim`. With `layer` set it follows the button
// pattern: refuse unless the layer's touch input is on and the touch is inside.
class ClickRecorder : public ve::Ref {
 public:
  bool onClick(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int tag, bool inside) {
    clicks.push_back({event, tag, inside});
    if (layer && (!layer->isTouchInputEnabled() || !inside)) return false;
    if (layer && event == CLICK_EVENT_ENDED) ++completed;
    return claim;
  }
  ClickHandler handler() { return clickHandler(&ClickRecorder::onClick); }

  std::vector<Click> clicks;
  bool claim = true;
  ZvLayer* layer = nullptr;
  int completed = 0;
};

}  // namespace uitest
