// The property-list files the tool writes itself: the sound table (sound name -> effect file in
// "mfx/") and the font manifest (the system fonts in the order labels fall back through them).
#include "file_writers.h"
#include "generators.h"
#include "resource_table.h"

namespace assetgen {

std::string soundTablePlist() {
  PlistDict root;
  for (const SoundName& sound : soundNames()) root.setString(sound.name, sound.file);
  return root.document();
}

std::string fontsPlist() {
  std::vector<PlistDict> fonts;
  for (const SystemFontFile& font : systemFonts()) {
    PlistDict entry;
    entry.setString("file", std::string("fonts/") + font.file);
    entry.setString("scripts", font.scripts);
    entry.setString("package", font.package);
    fonts.push_back(entry);
  }
  PlistDict root;
  root.setArrayOfDicts("fallback", fonts);
  return root.document();
}

}  // namespace assetgen
