// TextScript: which writing system each character of a line belongs to, for shaping text run
// by run. Characters every script shares (spaces, digits, punctuation) and combining marks take
// the script of the text around them, so a run is cut only where the writing system changes.
#pragma once

#include <string>
#include <vector>

namespace ve {

// The ISO 15924 tag of the script a code point is written in ("Latn", "Deva", "Thai", "Hang",
// "Hani", ...); null for shared characters and combining marks.
const char* scriptOfCodePoint(char32_t code);
// Hebrew and Arabic run from right to left.
bool isRightToLeftScript(const char* script);
// One script per character: shared ones take the script before them, or at the start of the
// line the first one after them; a line of shared characters only is "Zyyy" (common).
std::vector<const char*> resolveScripts(const std::vector<std::string>& characters);

}  // namespace ve
