// Property lists: any bytes either fail to parse or give a value that the writer turns into
// a document which reads back; writing and reading that value again changes nothing (an
// element the format does not know reads as nothing, which is written as an empty text, so
// only the first round may change a value).
#include "FuzzKit.h"
#include "engine/files/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ve::Value root;
  if (!ve::parsePropertyList(reinterpret_cast<const char*>(data), size, root)) return 0;
  const std::string written = ve::writePropertyList(root);
  ve::Value again;
  FUZZ_CHECK(ve::parsePropertyList(written.data(), written.size(), again));
  const std::string rewritten = ve::writePropertyList(again);
  ve::Value third;
  FUZZ_CHECK(ve::parsePropertyList(rewritten.data(), rewritten.size(), third));
  FUZZ_CHECK(third == again);
  // The scalar readers convert any kind without failing.
  (void)root.asBool();
  (void)root.asInt();
  (void)root.asInt64();
  (void)root.asFloat();
  (void)root.asDouble();
  (void)root.asString();
  for (const auto& [key, value] : root.asValueMap()) {
    (void)value.asInt();
    (void)value.asDouble();
    (void)value.asString();
  }
  for (const ve::Value& value : root.asValueVector()) {
    (void)value.asInt();
    (void)value.asString();
  }
  return 0;
}
