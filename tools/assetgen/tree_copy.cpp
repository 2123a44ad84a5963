// Copying into the asset tree with std::filesystem. A file whose bytes are already in place is
// left alone, so a re-run touches only what changed.
#include "tree_copy.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "resource_table.h"

namespace assetgen {
namespace fs = std::filesystem;
namespace {

// Brings existing files into the output tree, either a whole source folder or the fonts named in
// the system font table. Both public functions walk directories and hand each wanted file to
// copyOne, which first asks sameBytes whether the target already matches. They stop at the first
// failure, and files copied before it stay in place.
bool sameBytes(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // A missing target or a different size settles the answer without reading either file.
  if (!fs::exists(b, ec) || fs::file_size(a, ec) != fs::file_size(b, ec)) return false;
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(fb), std::istreambuf_iterator<char>());
}

bool copyOne(const fs::path& from, const fs::path& to, std::string& error) {
  if (sameBytes(from, to)) return true;
  std::error_code ec;
  // An existing folder is not an error here; the copy is tried only if this step succeeded.
  fs::create_directories(to.parent_path(), ec);
  if (!ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
  return !ec;
}

bool skipped(const fs::path& relative) {
  // Every component is tested, so a file inside a hidden folder is left out as well, such as
  // "a/.cache/b.png".
  for (const fs::path& part : relative)
    if (!part.empty() && part.string()[0] == '.') return true;
  return relative.filename() == "CMakeLists.txt";
}

}  // namespace

bool copySourceTree(const std::string& sourceDir, const std::string& outDir, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(sourceDir, ec)) {
    error = "no source asset folder " + sourceDir;
    return false;
  }
  for (fs::recursive_directory_iterator it(sourceDir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    // The filter sees only the part below the source folder, so a dot in `sourceDir` itself, as in
    // "../assets", does not exclude everything.
    const fs::path relative = fs::relative(it->path(), sourceDir);
    if (skipped(relative)) continue;
    if (!copyOne(it->path(), fs::path(outDir) / relative, error)) return false;
  }
  if (ec) error = "cannot list " + sourceDir + ": " + ec.message();
  return !ec;
}

bool copySystemFonts(const std::string& fontRoot, const std::string& outDir, std::string& error) {
  std::error_code ec;
  for (const SystemFontFile& font : systemFonts()) {
    fs::path found;
    // The tree is searched anew for each font and the first regular file with that name wins. An
    // unreadable or missing `fontRoot` ends the loop early and is reported as a font not found.
    for (fs::recursive_directory_iterator it(fontRoot, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file() && it->path().filename() == font.file) {
        found = it->path();
        break;
      }
    }
    if (found.empty()) {
      error = std::string("font ") + font.file + " (package " + font.package + ") not found below " + fontRoot;
      return false;
    }
    if (!copyOne(found, fs::path(outDir) / "fonts" / font.file, error)) return false;
  }
  return true;
}

}  // namespace assetgen
