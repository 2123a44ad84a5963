// The localized string table: one XML property-list dictionary per language, chosen by the
// device language, looked up by key. "|" in a value marks a line break for the pop-ups that
// show it; the table keeps the text unchanged.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/files/Value.h"

using StringTableMap = std::unordered_map<std::string, ve::Value>;

// The string file for a device language ("raw/string_e.xml" for an unknown or empty one).
const char* stringTableFileForLanguage(const std::string& language);

// Fills `table` from the property-list dictionary at `fileName` (found through the engine's
// file search); a key already present keeps its value. A missing or broken file adds nothing.
void loadStringTable(StringTableMap& table, const std::string& fileName);
