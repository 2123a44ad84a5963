// Utility library: the process-wide random generator, number formatting, text helpers, the UTC
// clock breakdown and whole-file access in the writable directory. Plain C++, no engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A broken-down UTC instant.
struct _timeData {
  int32_t msec = 0;   // 0..999
  int32_t sec = 0;    // 0..59
  int32_t min = 0;    // 0..59
  int32_t hour = 0;   // 0..23
  int32_t day = 1;    // 1..31
  int32_t month = 0;  // 0..11, 0 = January
  int32_t year = 1970;
};

namespace zvutils {

// Random numbers: a two-word additive generator, deterministic between seedings.
void srand();                  // seeds from the current time in seconds
void srand(uint32_t seconds);  // seeds as if the current time were `seconds`
uint32_t rand();

// Breaks a non-negative millisecond count since 1970-01-01 00:00 UTC into `out`; returns `out`.
_timeData& gettime(_timeData& out, int64_t milliseconds);

// Decimal text of n with "," between groups of three digits; `buffer` needs 27 bytes.
char* clarify_number(int64_t n, char* buffer);
std::string clarify_number(int64_t n);

// Same length and equal ignoring ASCII letter case.
bool iequals(const std::string& a, const std::string& b);
// Lower-cases "A".."Z" in place; returns the text's length.
size_t xstrlor(char* buffer);
// Replaces every occurrence of `search`, left to right, never rescanning inserted text.
void ReplaceString(std::string& text, const std::string& search, const std::string& replacement);
// Appends the fields of `text` separated by `delimiter`: consecutive delimiters give empty
// fields, a delimiter at the very end gives no trailing field, an empty text gives none.
void parse(std::vector<std::string>& out, const std::string& text, char delimiter);
// The non-empty tokens of `buffer` between any of `delimiters`; `buffer` is modified.
std::vector<std::string> split(char* buffer, const char* delimiters);

// Reads a decimal integer the way stage and variable data are read: leading white space is
// skipped, an optional sign accepted, reading stops at the first non-digit, no digits give 0.
// Values beyond the type's range saturate instead of overflowing.
int32_t readInt32(const char* text);
int64_t readInt64(const char* text);

// The writable directory whole-file access works in; a name is appended to it unchanged.
void setWritablePath(const std::string& directory);
const std::string& writablePath();
bool saveFile(const std::string& fileName, const void* bytes, size_t length);
// The whole file, or null for a missing or empty file (then `length` is 0 for an empty file
// and left untouched for a missing one).
std::unique_ptr<uint8_t[]> loadFile(const std::string& fileName, const char* mode, size_t& length);

}  // namespace zvutils
