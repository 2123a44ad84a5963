// Defaulting member reads for outside JSON objects.
#include "multiplayer/PayloadMembers.h"

#include <cmath>
#include <limits>
#include <string_view>

// Looks up one member for the typed readers below, which turn null or a wrong type into their
// default. The object test comes first because JsonCpp's find does not accept other kinds such as
// arrays or texts.
const Json::Value* payloadMember(const Json::Value& object, const char* name) {
  if (!object.isObject()) return nullptr;
  const std::string_view key(name);
  return object.find(key.data(), key.data() + key.size());
}

std::string payloadText(const Json::Value& object, const char* name) {
  const Json::Value* value = payloadMember(object, name);
  return (value != nullptr && value->isString()) ? value->asString() : std::string();
}

int32_t payloadInt(const Json::Value& object, const char* name) {
  const Json::Value* value = payloadMember(object, name);
  if (value == nullptr) return 0;
  if (value->isBool()) return value->asBool() ? 1 : 0;
  if (!value->isNumeric()) return 0;
  const double number = std::trunc(value->asDouble());
  // Checked before the cast, since converting an out-of-range double is undefined. The negated
  // form also rejects NaN. -2.7 gives -2, while 2147483648 gives 0.
  if (!(number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max())) return 0;
  return static_cast<int32_t>(number);
}

bool payloadBool(const Json::Value& object, const char* name) {
  const Json::Value* value = payloadMember(object, name);
  return value != nullptr && value->isBool() && value->asBool();
}
