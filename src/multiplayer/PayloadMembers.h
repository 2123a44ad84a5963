// Reading members of a JSON object that came from outside (the host, the other player): a
// member of the wrong type, or a number that does not fit, reads as the default instead of
// failing, so a hostile payload can only ever yield plain values.
#pragma once

#include <cstdint>
#include <string>

#include <json/value.h>

// The member `name` of `object`, or null when `object` is no object or lacks it.
const Json::Value* payloadMember(const Json::Value& object, const char* name);
// A member that is a JSON text; anything else (absent, a number, an object) reads as "".
std::string payloadText(const Json::Value& object, const char* name);
// A member read as a 32-bit integer: numbers (fractions dropped) and booleans; anything
// else, or a number outside the 32-bit range, reads as 0.
int32_t payloadInt(const Json::Value& object, const char* name);
// A member that is the JSON value true; anything else reads as false.
bool payloadBool(const Json::Value& object, const char* name);
