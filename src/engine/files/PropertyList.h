// XML property lists <-> Value: the dictionary files of the game (sound table, string
// tables, sprite sheets). Reads dict, array, key, string, integer, real, true, false, date
// and data (the last two as their text); writes the same subset. Leans on pugixml.
#pragma once

#include <cstddef>
#include <string>

#include "engine/files/Value.h"

namespace ve {

// Parses a property list document; `root` receives the value inside <plist> (or the
// document's first element when there is no <plist> wrapper). False when the text is not
// well-formed XML or holds no value. A key met twice in one dictionary keeps its first value.
bool parsePropertyList(const char* data, std::size_t size, Value& root);

// The XML text of a property list whose root is `root`.
std::string writePropertyList(const Value& root);

}  // namespace ve
