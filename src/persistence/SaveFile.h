// The save file: the save record's JSON text with every byte XORed with the one-byte file key,
// no header. Writing replaces the file atomically (ve::writeFileAtomically: a temporary file
// in the same directory, flushed to disk and renamed over the old one, then the directory
// flushed), so a crash at any moment leaves the old save or the new one.
#pragma once

#include <string>
#include <vector>

#include "persistence/SaveData.h"

// XORs every byte with the file key (the same key unscrambles).
std::string scrambleFileBytes(const std::string& bytes);

// Writes `bytes` to `path` by atomic replacement; false when any step fails (the old file, if
// any, is then left as it was).
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// Writes the record to `path`; false on failure.
bool writeSaveFile(const SaveData& record, const std::string& path);
// Reads `path` into the record. A missing or empty file, or content that does not decode to
// a JSON object, leaves the record unchanged; returns whether anything was applied.
bool readSaveFile(SaveData& record, const std::string& path);
