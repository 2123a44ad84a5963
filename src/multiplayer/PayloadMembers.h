// Reading members of a JSON object that came from outside (the host, the other player): a
// member of the wrong type, or a number that does not fit, reads as the default instead of
// failing, so a hostile payload can only ever yield plain values.
#pragma once

#include <cstdint>
#include <string>

#include <json/value.h>

// A member that is a JSON text; anything else (absent, a number, an object) reads as "".
std::string payloadText(const Json::Value& object, const char* name);
// A member read as a 32-bit integer: numbers (fractions dropped) and booleans; anything
// else, or a number outside the 32-bit range, reads as 0.
int32_t payloadInt(const Json::Value& object, const char* name);
