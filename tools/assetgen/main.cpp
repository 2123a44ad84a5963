// assetgen: writes the game's whole asset tree (pictures, bitmap fonts, sprite sheet, sounds,
// sound table, font manifest) from code, the same bytes on every run, and copies in the
// committed source assets (stage files, string tables, terms texts) and the system fonts.
//   assetgen --out DIR [--source-assets DIR] [--system-fonts DIR]
//            [--contact-sheet FILE.png [--only TEXT]] [--previews DIR]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "art.h"
#include "file_writers.h"
#include "generators.h"
#include "resource_table.h"
#include "preview.h"
#include "tree_copy.h"

namespace {

using namespace assetgen;

bool fail(const std::string& what) {
  std::fprintf(stderr, "assetgen: %s\n", what.c_str());
  return false;
}

struct Options {
  std::string out;
  std::string sourceAssets;
  std::string systemFonts;
  std::string contactSheet;
  std::string only;
  std::string previews;
};

bool parseOptions(int argc, char** argv, Options& options) {
  const std::pair<const char*, std::string Options::*> kValued[] = {
      {"--out", &Options::out},
      {"--source-assets", &Options::sourceAssets},
      {"--system-fonts", &Options::systemFonts},
      {"--contact-sheet", &Options::contactSheet},
      {"--only", &Options::only},
      {"--previews", &Options::previews},
  };
  for (int i = 1; i < argc; ++i) {
    bool known = false;
    for (const auto& [flag, member] : kValued) {
      if (std::strcmp(argv[i], flag) == 0 && i + 1 < argc) {
        options.*member = argv[++i];
        known = true;
        break;
      }
    }
    if (!known) return false;
  }
  return !options.out.empty() || !options.contactSheet.empty() || !options.previews.empty();
}

// The copies: committed source files, then fonts; afterwards every committed resource of the
// table must be in place. Stage files are written by their own generator and may come later,
// so their absence is reported without failing the run.
bool copyInputs(const Options& options) {
  std::string error;
  if (!options.sourceAssets.empty() && !copySourceTree(options.sourceAssets, options.out, error))
    return fail(error);
  if (!options.systemFonts.empty() && !copySystemFonts(options.systemFonts, options.out, error))
    return fail(error);
  for (const Resource& resource : allResources()) {
    if (resource.origin == Origin::Generated) continue;
    if (resource.origin == Origin::Committed && options.sourceAssets.empty()) continue;
    if (resource.origin == Origin::System && options.systemFonts.empty()) continue;
    if (std::filesystem::exists(options.out + "/" + resource.name)) continue;
    if (resource.kind != ResourceKind::StageFile) return fail("missing " + resource.name);
    std::fprintf(stderr, "assetgen: warning: %s is not in the source assets yet\n", resource.name.c_str());
  }
  return true;
}

// Writes one resource (every copy of it) and adds its pictures to the contact sheet.
bool generate(const Resource& resource, const ArtTable& art, const std::string& root, bool write,
              SheetItems& sheet) {
  const std::vector<std::string> paths = relativePaths(resource);
  auto full = [&root](const std::string& relative) { return root + "/" + relative; };
  switch (resource.kind) {
    case ResourceKind::Image: {
      auto drawer = art.find(resource.name);
      if (drawer == art.end()) return fail("no drawer for " + resource.name);
      if (resource.placement == Placement::PerLanguage) {
        for (size_t i = 0; i < imageLanguages().size(); ++i) {
          Canvas canvas = drawer->second(imageLanguages()[i].language);
          if (write && !writeImage(canvas, full(paths[i]))) return fail("cannot write " + paths[i]);
          sheet.emplace_back(paths[i].substr(std::strlen("gfx/game/")), std::move(canvas));
        }
      } else {
        Canvas canvas = drawer->second("en");
        if (write && !writeImage(canvas, full(paths[0]))) return fail("cannot write " + paths[0]);
        sheet.emplace_back(resource.name, std::move(canvas));
      }
      return true;
    }
    case ResourceKind::BitmapFont:
      return writeBitmapFont(resource.name, write ? full(paths[0]) : std::string(), sheet) || fail("cannot write " + paths[0]);
    case ResourceKind::SpriteSheet: {
      const std::string dir = paths[0].substr(0, paths[0].size() - std::strlen("minimap/minimap.plist"));
      return writeMinimapSheet(write ? full(dir) : std::string(), sheet) || fail("cannot write " + paths[0]);
    }
    case ResourceKind::SpriteTexture:
      return true;  // written with its sheet
    case ResourceKind::Sound:
      if (!write) return true;
      for (const SoundName& sound : soundNames())
        if (resource.name == std::string("mfx/") + sound.file)
          return writeSoundEffect(sound.name, full(paths[0])) || fail("cannot write " + paths[0]);
      return fail("no sound for " + resource.name);
    case ResourceKind::Music:
      return !write || writeTitleMusic(full(paths[0])) || fail("cannot write " + paths[0]);
    case ResourceKind::Dictionary: {
      if (!write) return true;
      std::string text;
      if (resource.name == "raw/SoundEffects.plist") text = soundTablePlist();
      else if (resource.name == "fonts/fonts.plist") text = fontsPlist();
      if (text.empty()) return fail("no content for " + resource.name);
      return writeBytes(full(paths[0]), text) || fail("cannot write " + paths[0]);
    }
    case ResourceKind::StageFile:
    case ResourceKind::SystemFont:
      return true;  // copied by the build
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: assetgen --out DIR [--source-assets DIR] [--system-fonts DIR] [--contact-sheet FILE.png [--only TEXT]] [--previews DIR]\n");
    return 2;
  }
  if (!options.previews.empty()) {
    std::filesystem::create_directories(options.previews);
    if (!writePreviews(options.previews)) {
      fail("cannot write the previews");
      return 1;
    }
    if (options.out.empty() && options.contactSheet.empty()) return 0;
  }
  const ArtTable art = buildArtTable();
  SheetItems sheet;
  const bool write = !options.out.empty();
  for (const Resource& resource : allResources()) {
    if (resource.origin != Origin::Generated) continue;
    // A review run of a part of the sheet draws only that part.
    if (!write && !options.only.empty() && resource.name.find(options.only) == std::string::npos) continue;
    if (!generate(resource, art, options.out, write, sheet)) return 1;
  }
  if (write && !copyInputs(options)) return 1;
  if (!options.contactSheet.empty()) {
    SheetItems chosen;
    for (auto& item : sheet)
      if (options.only.empty() || item.first.find(options.only) != std::string::npos) chosen.push_back(std::move(item));
    if (!writeContactSheet(chosen, options.contactSheet)) {
      std::fprintf(stderr, "assetgen: cannot write %s\n", options.contactSheet.c_str());
      return 1;
    }
  }
  return 0;
}
