// What a device accepts from the other one before a match begins: the protocol version of the
// opponent's record and the maps the host player chose. Anything else refuses the match.
#pragma once

#include <cstdint>

#include <json/value.h>

namespace match {

// The protocol version both devices speak.
constexpr int kProtocolVersion = 0;
// The maps of a match are record indexes 1 to kLastMatchMap of the level-0 stage file: "map1"
// is 1 + (r mod 165) and the next two follow it.
constexpr int32_t kFirstMatchMap = 1;
constexpr int32_t kLastMatchMap = 167;

// True when the record's "ver" is the one this game speaks. A missing or non-numeric "ver"
// reads as 0, as every integer member does; any number other than 0 (newer, older, negative,
// fractional or beyond 32 bits) is another version.
bool supportedProtocolVersion(const Json::Value& record);

// True when all three maps lie in the match's range.
bool mapsInMatchRange(const int32_t maps[3]);

}  // namespace match
