// TextScript: a table of Unicode blocks to script tags (the scripts the game's languages and
// their neighbours use), and the resolution of shared characters.
#include "engine/scene/TextScript.h"

#include <cstring>

#include "engine/scene/TextLayout.h"

namespace ve {

namespace {

// Assigns a script tag to each character of a line. scriptOfCodePoint searches a table of ranges,
// both ends inclusive, and resolveScripts feeds it decoded characters, then fills the gaps from
// neighbours in a forward and a backward pass. The tags point to string literals, so callers never
// free them and they stay valid for the whole run.
struct ScriptRange {
    char32_t first;
    char32_t last;
    const char* script;
};

constexpr const char* kCommon = "Zyyy";

// Sorted by first code point; gaps are shared characters.
constexpr ScriptRange kScriptRanges[] = {
    {0x0041, 0x005a, "Latn"},   {0x0061, 0x007a, "Latn"},   {0x00aa, 0x00aa, "Latn"},
    {0x00ba, 0x00ba, "Latn"},   {0x00c0, 0x00d6, "Latn"},   {0x00d8, 0x00f6, "Latn"},
    {0x00f8, 0x024f, "Latn"},   {0x0370, 0x03ff, "Grek"},   {0x0400, 0x052f, "Cyrl"},
    {0x0591, 0x05ff, "Hebr"},   {0x0600, 0x06ff, "Arab"},   {0x0750, 0x077f, "Arab"},
    {0x0900, 0x0963, "Deva"},   {0x0966, 0x097f, "Deva"},   {0x0e01, 0x0e3a, "Thai"},
    {0x0e40, 0x0e5b, "Thai"},   {0x1100, 0x11ff, "Hang"},   {0x1e00, 0x1eff, "Latn"},
    {0x1f00, 0x1fff, "Grek"},   {0x3041, 0x309f, "Hira"},   {0x30a1, 0x30fa, "Kana"},
    {0x30fd, 0x30ff, "Kana"},   {0x3131, 0x318e, "Hang"},   {0x31f0, 0x31ff, "Kana"},
    {0x3400, 0x4dbf, "Hani"},   {0x4e00, 0x9fff, "Hani"},   {0xa8e0, 0xa8ff, "Deva"},
    {0xac00, 0xd7af, "Hang"},   {0xf900, 0xfaff, "Hani"},   {0xfb1d, 0xfb4f, "Hebr"},
    {0xfb50, 0xfdff, "Arab"},   {0xfe70, 0xfefe, "Arab"},   {0xff21, 0xff3a, "Latn"},
    {0xff41, 0xff5a, "Latn"},   {0xff66, 0xff9d, "Kana"},   {0xffa0, 0xffdc, "Hang"},
    {0x20000, 0x3134f, "Hani"},
};

}  // namespace

const char* scriptOfCodePoint(char32_t code)
{
    std::size_t low = 0;
    // Binary search over the half-open span [low, high). It relies on the ranges being sorted and
    // not overlapping; a code point in a gap empties the span and gives null.
    std::size_t high = sizeof kScriptRanges / sizeof kScriptRanges[0];
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (code < kScriptRanges[middle].first) {
            high = middle;
        } else if (code > kScriptRanges[middle].last) {
            low = middle + 1;
        } else {
            return kScriptRanges[middle].script;
        }
    }
    return nullptr;
}

bool isRightToLeftScript(const char* script)
{
    // Compares the text, since equal literals need not share an address.
    return script && (std::strcmp(script, "Hebr") == 0 || std::strcmp(script, "Arab") == 0);
}

std::vector<const char*> resolveScripts(const std::vector<std::string>& characters)
{
    std::vector<const char*> scripts(characters.size(), nullptr);
    const char* previous = nullptr;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        // Malformed characters decode to U+FFFD, which is in no range, so they are treated as
        // shared.
        const char* own = scriptOfCodePoint(decodeUtf8(characters[i]));
        if (own) {
            previous = own;
        }
        // In "(a1" the bracket stays null here, while "1" takes Latn from "a"; the backward pass
        // then gives the bracket Latn too.
        scripts[i] = own ? own : previous;
    }
    // Shared characters before the first letter take that letter's script.
    const char* next = kCommon;
    // Only leading entries can still be null. The test before the decrement ends the unsigned
    // countdown at 0 and skips an empty line.
    for (std::size_t i = characters.size(); i-- > 0;) {
        if (scripts[i]) {
            next = scripts[i];
        } else {
            scripts[i] = next;
        }
    }
    return scripts;
}

}  // namespace ve
