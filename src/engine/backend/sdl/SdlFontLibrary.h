// SdlFontLibrary: system-font text through SDL_ttf. A font name resolves to a chain of font
// files: the named file when there is one (looked up through FileUtils, also under "fonts/"),
// then the fonts the asset tree lists in "fonts/fonts.plist", then the default fonts from the
// asset tree's "fonts/" folder or the system's font folders. A line of text is cut into runs: a
// character stays in the font of the run before it when that font has it, else it takes the
// first font of the chain that does. So Latin, Thai, Hindi, Korean, Japanese and Chinese text
// all find glyphs, also mixed in one line. Runs are also cut where the writing system changes,
// and each run is shaped (HarfBuzz, through SDL_ttf) with its own script and direction, so
// Devanagari conjuncts and Thai marks take their proper forms.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <SDL_ttf.h>

#include "engine/backend/Backend.h"

namespace ve {

class SdlFontLibrary {
public:
    explicit SdlFontLibrary(bool verbose);
    ~SdlFontLibrary();
    SdlFontLibrary(const SdlFontLibrary&) = delete;
    SdlFontLibrary& operator=(const SdlFontLibrary&) = delete;

    // Metrics of the chain's first font; fixed proportions of the size when no font is found.
    FontMetrics metrics(const FontChoice& font);
    float measure(const FontChoice& font, const std::string& line);
    // White text on transparent, boxWidth x boxHeight straight RGBA rows top to bottom, laid
    // out like a label: lines one line height apart, the block aligned vertically in the box,
    // each line aligned horizontally. False when the box is empty or there is no font.
    bool render(const TextRenderRequest& request, std::vector<uint8_t>& rgba);

private:
    const std::vector<std::string>& chainFor(const std::string& name);
    TTF_Font* open(const std::string& path, int pixelSize);
    struct Run {
        TTF_Font* font = nullptr;
        const char* script = nullptr;  // ISO 15924 tag
        std::string text;
    };
    // Sets the run's script and direction on its font before it is measured or drawn.
    void prepareShaping(const Run& run);
    // Width of the run as shaped.
    int runWidth(const Run& run);
    // The line cut into runs of one font each; empty when there is no font.
    std::vector<Run> runsForLine(const FontChoice& font, const std::string& line);
    // The chain's fonts opened at the requested size.
    std::vector<TTF_Font*> fontsFor(const FontChoice& font);
    TTF_Font* primaryFont(const FontChoice& font);
    static int pixelSize(const FontChoice& font);

    bool m_ready = false;
    bool m_verbose = false;
    bool m_shaping = true;  // cleared once SDL_ttf turns out to be built without HarfBuzz
    std::unordered_map<std::string, std::vector<std::string>> m_chains;  // by font name
    std::map<std::pair<std::string, int>, TTF_Font*> m_open;             // by path and size
};

}  // namespace ve
