// SdlFontLibrary: font chains, glyph coverage per line, and the rasterising of a label's
// lines into one white-on-transparent box.
#include "engine/backend/sdl/SdlFontLibrary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/files/FileUtils.h"
#include "engine/scene/TextLayout.h"
#include "engine/scene/TextScript.h"

namespace ve {

namespace {

// The two strings are joined as they stand, so systemFolder has to end in a slash. The asset tree
// is tried first under "fonts/", and the folder is used only when that finds nothing.
struct DefaultFont {
    const char* file;
    const char* systemFolder;
};

// The asset tree names its fonts in fallback order in this list ("fallback": an array of
// dictionaries with a "file").
constexpr const char* kFontList = "fonts/fonts.plist";

// In fallback order, for a tree without that list: under "fonts/" in the asset tree, else
// where Debian's font packages put them.
constexpr DefaultFont kDefaultFonts[] = {
    {"NotoSans-Regular.ttf", "/usr/share/fonts/truetype/noto/"},
    {"NotoSansThai-Regular.ttf", "/usr/share/fonts/truetype/noto/"},
    {"NotoSansDevanagari-Regular.ttf", "/usr/share/fonts/truetype/noto/"},
    {"NotoSansCJK-Regular.ttc", "/usr/share/fonts/opentype/noto/"},
    {"DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/"},
};
// Kept out of kDefaultFonts because chainFor adds it only for names that contain "bold", and then
// ahead of the general fallbacks.
constexpr DefaultFont kBoldFont = {"NotoSans-Bold.ttf", "/usr/share/fonts/truetype/noto/"};

// Without any font, text is measured like the null backend does.
constexpr float kFallbackCharWidth = 0.6f;
constexpr float kFallbackLineHeight = 1.2f;

std::string lowerCase(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the bytes of non-ASCII text can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Looks the name up as given, then under "fonts/" if it has no folder of its own. A name with a
// slash gets one lookup only, and an empty result means not found.
std::string findAsset(const std::string& name)
{
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(name);
    if (path.empty() && name.find('/') == std::string::npos) {
        path = files.fullPathForFilename("fonts/" + name);
    }
    return path;
}

std::string findDefault(const DefaultFont& font)
{
    std::string path = findAsset(std::string("fonts/") + font.file);
    if (path.empty()) {
        const std::string system = std::string(font.systemFolder) + font.file;
        // With an error_code, a path that cannot be examined counts as absent instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(system, error)) {
            path = system;
        }
    }
    return path;
}

// Draws one run of text at (x, y) (its top left) into the box's alpha channel.
void blitAlpha(TTF_Font* font, const std::string& text, int x, int y, int boxWidth, int boxHeight,
               std::vector<uint8_t>& rgba)
{
    // Only the alpha of the rendered text is read below; the box already holds white, and the
    // label's colour plays no part here.
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!rendered) {
        return;
    }
    // Converting gives one known layout, 32 bits a pixel with alpha in the top byte, which the
    // cast to Uint32 and the shift by 24 depend on.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface) {
        return;
    }
    SDL_LockSurface(surface);
    for (int row = 0; row < surface->h; ++row) {
        const int boxRow = y + row;
        // Text may start above or left of the box or run past its far edges, so each row and
        // column is checked before it becomes an index into rgba.
        if (boxRow < 0 || boxRow >= boxHeight) {
            continue;
        }
        // Pitch is in bytes and may include padding, so the row offset is added to a byte pointer
        // before the cast to pixels.
        const auto* source = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface->pixels) +
                                                             static_cast<std::size_t>(row) * surface->pitch);
        for (int column = 0; column < surface->w; ++column) {
            const int boxColumn = x + column;
            if (boxColumn < 0 || boxColumn >= boxWidth) {
                continue;
            }
            const auto alpha = static_cast<uint8_t>(source[column] >> 24);
            // Four bytes a pixel with alpha last: in a box 10 wide, row 2, column 3 is pixel 23,
            // so its alpha is byte 95.
            uint8_t& target = rgba[(static_cast<std::size_t>(boxRow) * boxWidth + boxColumn) * 4 + 3];
            // Keeping the larger value lets neighbouring runs overlap: the transparent margin of a
            // later one does not erase glyph edges already drawn.
            target = std::max(target, alpha);
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
}

bool isFontFileName(const std::string& name)
{
    const std::string lower = lowerCase(name);
    for (const char* extension : {".ttf", ".ttc", ".otf"}) {
        const std::size_t n = std::char_traits<char>::length(extension);
        // The strict comparison keeps the subtraction from wrapping on short names, and a bare
        // ".ttf" does not count as a font file.
        if (lower.size() > n && lower.compare(lower.size() - n, n, extension) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

SdlFontLibrary::SdlFontLibrary(bool verbose) : m_verbose(verbose)
{
    m_ready = TTF_Init() == 0;
    if (!m_ready && m_verbose) {
        std::fprintf(stderr, "velmstone: SDL_ttf unavailable: %s\n", TTF_GetError());
    }
}

SdlFontLibrary::~SdlFontLibrary()
{
    // Fonts must be closed before TTF_Quit. Null entries are remembered failures to open and have
    // nothing to close.
    for (auto& entry : m_open) {
        if (entry.second) {
            TTF_CloseFont(entry.second);
        }
    }
    if (m_ready) {
        TTF_Quit();
    }
}

// Builds the ordered list of font paths for a name: the named font, the bold font if asked for,
// the asset list's entries, then the defaults. A chain that is not empty is cached by name, so
// fonts that turn up later do not join it.
const std::vector<std::string>& SdlFontLibrary::chainFor(const std::string& name)
{
    auto it = m_chains.find(name);
    if (it != m_chains.end()) {
        return it->second;
    }
    std::vector<std::string> chain;
    auto add = [&chain](const std::string& path) {
        // A path keeps its first position, so a requested font that is also a fallback stays at
        // the front.
        if (!path.empty() && std::find(chain.begin(), chain.end(), path) == chain.end()) {
            chain.push_back(path);
        }
    };
    if (!name.empty()) {
        if (isFontFileName(name)) {
            add(findAsset(name));
        } else {
            add(findAsset(name + ".ttf"));
        }
        if (lowerCase(name).find("bold") != std::string::npos) {
            add(findDefault(kBoldFont));
        }
    }
    const ValueMap list = FileUtils::getInstance().getValueMapFromFile(kFontList);
    if (auto fallback = list.find("fallback"); fallback != list.end() && fallback->second.getType() == Value::Type::Vector) {
        for (const Value& entry : fallback->second.asValueVector()) {
            if (entry.getType() == Value::Type::Map) {
                auto file = entry.asValueMap().find("file");
                if (file != entry.asValueMap().end()) {
                    add(findAsset(file->second.asString()));
                }
            }
        }
    }
    for (const DefaultFont& font : kDefaultFonts) {
        add(findDefault(font));
    }
    if (chain.empty()) {
        // Nothing found yet (the asset folders may not be set up): look again next time.
        static const std::vector<std::string> kNone;
        return kNone;
    }
    return m_chains.emplace(name, std::move(chain)).first->second;
}

// Sizes are rounded to whole pixels and never fall below 1, so 17.6 and 18.2 share one open font
// of size 18, and 0.3 becomes 1.
int SdlFontLibrary::pixelSize(const FontChoice& font)
{
    return std::max(1, static_cast<int>(std::lround(font.size)));
}

TTF_Font* SdlFontLibrary::open(const std::string& path, int size)
{
    const auto key = std::make_pair(path, size);
    auto it = m_open.find(key);
    if (it != m_open.end()) {
        return it->second;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font && m_verbose) {
        std::fprintf(stderr, "velmstone: cannot open font %s: %s\n", path.c_str(), TTF_GetError());
    }
    m_open[key] = font;  // a failure is remembered too, so it is not retried every frame
    return font;
}

// Opens the whole chain at the requested size, in order, skipping files that fail. The result is
// empty when SDL_ttf did not start, and callers then use estimates or give up.
std::vector<TTF_Font*> SdlFontLibrary::fontsFor(const FontChoice& font)
{
    std::vector<TTF_Font*> fonts;
    if (!m_ready) {
        return fonts;
    }
    for (const std::string& path : chainFor(font.name)) {
        if (TTF_Font* opened = open(path, pixelSize(font))) {
            fonts.push_back(opened);
        }
    }
    return fonts;
}

TTF_Font* SdlFontLibrary::primaryFont(const FontChoice& font)
{
    const std::vector<TTF_Font*> fonts = fontsFor(font);
    return fonts.empty() ? nullptr : fonts.front();
}

// Splits a line into stretches that share one font and one script. measure and render both go
// through here, so a line is drawn with the same split it was measured with.
std::vector<SdlFontLibrary::Run> SdlFontLibrary::runsForLine(const FontChoice& font, const std::string& line)
{
    std::vector<Run> runs;
    const std::vector<TTF_Font*> fonts = fontsFor(font);
    if (fonts.empty()) {
        return runs;
    }
    const std::vector<std::string> characters = splitUtf8(line);
    const std::vector<const char*> scripts = resolveScripts(characters);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const auto code = static_cast<Uint32>(decodeUtf8(characters[i]));
        TTF_Font* chosen = nullptr;
        // The current run's font is kept while it has the character, even if an earlier font in
        // the chain has it too. That keeps runs long, so shaping sees neighbouring characters
        // together.
        if (!runs.empty() && TTF_GlyphIsProvided32(runs.back().font, code)) {
            chosen = runs.back().font;
        } else {
            for (TTF_Font* candidate : fonts) {
                if (TTF_GlyphIsProvided32(candidate, code)) {
                    chosen = candidate;
                    break;
                }
            }
            if (!chosen) {
                chosen = runs.empty() ? fonts.front() : runs.back().font;  // no font has it
            }
        }
        // Scripts are compared by content, not by pointer. A script change splits the run even
        // within one font, because shaping takes one script per call.
        if (runs.empty() || runs.back().font != chosen || std::strcmp(runs.back().script, scripts[i]) != 0) {
            runs.push_back(Run{chosen, scripts[i], {}});
        }
        runs.back().text += characters[i];
    }
    return runs;
}

// Script and direction are stored on the TTF_Font, which several runs may share, so this has to be
// called just before each measuring or drawing of a run. The first failure switches shaping off
// for all later runs.
void SdlFontLibrary::prepareShaping(const Run& run)
{
    if (!m_shaping) {
        return;
    }
    if (TTF_SetFontScriptName(run.font, run.script) != 0) {
        m_shaping = false;  // no HarfBuzz: SDL_ttf lays glyphs out one by one
        if (m_verbose) {
            std::fprintf(stderr, "velmstone: SDL_ttf has no text shaping\n");
        }
        return;
    }
    TTF_SetFontDirection(run.font, isRightToLeftScript(run.script) ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
}

int SdlFontLibrary::runWidth(const Run& run)
{
    prepareShaping(run);
    int width = 0;
    int height = 0;
    // A run that cannot be measured counts as zero wide, and the rest of the line is still laid
    // out.
    return TTF_SizeUTF8(run.font, run.text.c_str(), &width, &height) == 0 ? width : 0;
}

FontMetrics SdlFontLibrary::metrics(const FontChoice& font)
{
    TTF_Font* primary = primaryFont(font);
    if (!primary) {
        const float lineHeight = font.size * kFallbackLineHeight;
        // At size 20 this gives a line height of 24, an ascent of 20 and 4 below the baseline.
        return FontMetrics{lineHeight, font.size, lineHeight - font.size};
    }
    // SDL_ttf reports the descent as a negative number, so it is negated into a distance below the
    // baseline.
    return FontMetrics{static_cast<float>(TTF_FontLineSkip(primary)), static_cast<float>(TTF_FontAscent(primary)),
                       static_cast<float>(-TTF_FontDescent(primary))};
}

float SdlFontLibrary::measure(const FontChoice& font, const std::string& line)
{
    if (line.empty()) {
        return 0.0f;
    }
    const std::vector<Run> runs = runsForLine(font, line);
    if (runs.empty()) {
        // Counts characters, not bytes: five characters at size 20 measure 5 * 20 * 0.6 = 60.
        return static_cast<float>(splitUtf8(line).size()) * font.size * kFallbackCharWidth;
    }
    int total = 0;
    for (const Run& run : runs) {
        total += runWidth(run);
    }
    return static_cast<float>(total);
}

// Returns false and leaves rgba untouched when there is no font or the box has no area. Otherwise
// rgba is replaced by boxWidth * boxHeight * 4 bytes, in which only alpha varies.
bool SdlFontLibrary::render(const TextRenderRequest& request, std::vector<uint8_t>& rgba)
{
    TTF_Font* primary = primaryFont(request.font);
    if (!primary || request.boxWidth <= 0 || request.boxHeight <= 0) {
        return false;
    }
    const int boxWidth = request.boxWidth;
    const int boxHeight = request.boxHeight;
    rgba.assign(static_cast<std::size_t>(boxWidth) * boxHeight * 4, 255);
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 0;
    }
    const FontMetrics primaryMetrics = metrics(request.font);
    const float textHeight = primaryMetrics.lineHeight * static_cast<float>(request.lines.size());
    float top = 0.0f;
    if (request.vAlign == TextVAlignment::Center) {
        // Text taller than the box gives a negative top: 60 pixels of lines in a box of 40 start
        // at -10, and blitAlpha cuts off what sticks out.
        top = (static_cast<float>(boxHeight) - textHeight) * 0.5f;
    } else if (request.vAlign == TextVAlignment::Bottom) {
        top = static_cast<float>(boxHeight) - textHeight;
    }
    for (std::size_t index = 0; index < request.lines.size(); ++index) {
        const std::string& line = request.lines[index];
        if (line.empty()) {
            // A blank line draws nothing but still takes its height, since the baseline is
            // computed from the index.
            continue;
        }
        int lineWidth = 0;
        const std::vector<Run> runs = runsForLine(request.font, line);
        // All runs are measured before any is drawn, because the starting x depends on the whole
        // line's width.
        std::vector<int> runWidths;
        for (const Run& run : runs) {
            runWidths.push_back(runWidth(run));
            lineWidth += runWidths.back();
        }
        int x = 0;
        if (request.hAlign == TextHAlignment::Center) {
            x = static_cast<int>(std::lround((boxWidth - lineWidth) * 0.5f));
        } else if (request.hAlign == TextHAlignment::Right) {
            x = boxWidth - lineWidth;
        }
        // Baselines follow the chain's first font; a fallback font's glyphs sit on them.
        const float baseline = top + primaryMetrics.lineHeight * static_cast<float>(index) + primaryMetrics.ascent;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            // Each font's own ascent is taken off the shared baseline: with the baseline at 48, a
            // font of ascent 21 starts at y 27 and one of ascent 18 at y 30.
            const int y = static_cast<int>(std::lround(baseline - static_cast<float>(TTF_FontAscent(runs[r].font))));
            // Needed again here: the measuring loop has been through every run, so a later run in
            // the same font may have left another script or direction set.
            prepareShaping(runs[r]);
            blitAlpha(runs[r].font, runs[r].text, x, y, boxWidth, boxHeight, rgba);
            x += runWidths[r];
        }
    }
    return true;
}

}  // namespace ve
