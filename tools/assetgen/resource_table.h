// The one table of every resource the game names: images, fonts, sprite sheets, sounds, string
// tables and the other raw files, with where each lives in the asset tree. The generator writes
// exactly these files and the asset tests load exactly these files.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

enum class ResourceKind {
  Image,        // PNG or WebP picture
  BitmapFont,   // text .fnt file; its page image sits next to it
  SpriteSheet,  // plist of frames; its texture is a separate SpriteTexture entry
  SpriteTexture,
  Sound,        // WAV effect
  Music,        // OGG background track
  Dictionary,   // XML property list dictionary (string tables, sound table, terms texts)
  StageFile,    // scrambled stage text
  SystemFont,   // TTF/OTC font for system-font labels
};

// Where a resource lives below the asset root.
enum class Placement {
  Root,         // <root>/<name>
  Shared,       // <root>/gfx/game/small/<name>
  PerLanguage,  // <root>/gfx/game/{en,kor,ja}/<name>: images that carry words
};

// Who puts a resource into the tree.
enum class Origin {
  Generated,  // drawn or synthesized by this tool
  Committed,  // a file of the source asset tree (stage files, string tables, terms texts)
  System,     // a font file of the Debian font packages
};

struct Resource {
  std::string name;  // the name the game code uses
  ResourceKind kind;
  Placement placement;
  Origin origin = Origin::Generated;
};

// The language folders of images that carry words, with the language their words are in.
struct ImageLanguage {
  const char* folder;    // "en", "kor", "ja"
  const char* language;  // "en", "ko", "ja"
};
const std::vector<ImageLanguage>& imageLanguages();

// A string table file and the language (and script) its texts are written in.
struct StringTableFile {
  const char* file;      // "raw/string_e.xml"
  const char* language;  // BCP 47 tag of its texts, "en", "zh-Hans", ...
  const char* script;    // "Latin", "Hangul", "Japanese", "Han", "Cyrillic", "Thai", "Devanagari"
};
const std::vector<StringTableFile>& stringTableFiles();

// Keys every string table carries.
const std::vector<std::string>& stringKeys();

// The nine sound names the game plays and the effect file each maps to in "mfx/".
struct SoundName {
  const char* name;  // "BTN_CLICK"
  const char* file;  // "btn_click.wav"
};
const std::vector<SoundName>& soundNames();

// Lower-case country codes that have a flag image "country/<code>.png".
const std::vector<std::string>& countryCodes();

// A system font copied from a Debian package, and what it is for.
struct SystemFontFile {
  const char* file;     // file name below /usr/share/fonts and in "fonts/"
  const char* package;  // Debian package that ships it
  const char* scripts;  // scripts it covers for labels
};
const std::vector<SystemFontFile>& systemFonts();

// First and last index of the two ranges of terms keys "agree_cotent_<n>".
inline constexpr int kServiceTermsFirst = 0;
inline constexpr int kServiceTermsLast = 93;
inline constexpr int kPrivacyTermsFirst = 100;
inline constexpr int kPrivacyTermsLast = 141;

// Every resource, in a stable order.
const std::vector<Resource>& allResources();

// Paths of a resource relative to the asset root: one path, or one per language folder.
std::vector<std::string> relativePaths(const Resource& resource);

// The search directory of a placement for one language folder ("gfx/game/small", "gfx/game/en").
std::string placementDirectory(Placement placement, const std::string& languageFolder);

}  // namespace assetgen
