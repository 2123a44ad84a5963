// Bitmap fonts: any text is read by the .fnt parser (pages are named, not loaded), and the
// font then measures a line made of the input's own characters and a fixed one.
#include <cmath>
#include <string>

#include "FuzzKit.h"
#include "engine/scene/BitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::text(data, size);
  ve::BitmapFont font;
  const bool parsed = ve::BitmapFont::parse(text, "fonts/", font);
  if (!parsed) return 0;
  for (const std::string& page : font.getPageFiles()) {
    FUZZ_CHECK(page.empty() || page.rfind("fonts/", 0) == 0);
  }
  FUZZ_CHECK(font.getPage(0) == nullptr);
  (void)font.measure("MOVES 123 \xed\x95\x9c\xea\xb8\x80");
  (void)font.measure(text.substr(0, 256));
  (void)font.getKerning(U'A', U'V');
  (void)font.findGlyph(U'0');
  return 0;
}
