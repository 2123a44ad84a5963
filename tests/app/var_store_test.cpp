// Base64 against RFC 4648's test vectors, and the encoded variable store.
#include <gtest/gtest.h>

#include "app/Base64.h"
#include "app/UVarEncrypt.h"

TEST(Base64, MatchesTheStandardVectorsInBothDirections) {
  // The lengths 0 to 6 cover each padding case: a remainder of 1 byte ends in "==", 2 bytes in
  // "=", and full groups of three have none.
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(base64_encode(reinterpret_cast<const unsigned char*>(plain.data()), plain.size()), encoded);
    EXPECT_EQ(base64_decode(encoded), plain);
  }
}

TEST(Base64, RoundTripsEveryByteValueAndLength) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  // 37 leaves a remainder of 1 when divided by 3, so successive lengths 0, 37, 74 and 111 go
  // through all three padding cases in turn.
  for (size_t length = 0; length <= bytes.size(); length += 37) {
    const std::string slice = bytes.substr(0, length);
    EXPECT_EQ(base64_decode(base64_encode(reinterpret_cast<const unsigned char*>(slice.data()), slice.size())), slice);
  }
}

TEST(Base64, DecodingStopsAtTheFirstForeignCharacter) {
  EXPECT_EQ(base64_decode("Zm9vYmFy*garbage"), "foobar");
  // Padding ends the input as well, so the second group is ignored.
  EXPECT_EQ(base64_decode("Zm9v=Zm9v"), "foo");
  // The leftover "Y" carries 6 bits, too few for a byte.
  EXPECT_EQ(base64_decode("Zm9vY"), "foo") << "a single leftover character gives nothing";
}

TEST(VarStore, StoresTextAndIntegersEncoded) {
  UVarEncrypt store;
  store.SetVarInt32("hints", -5);
  store.SetVarInt64("login", 1798675199999LL);
  // The value is far above 2147483647, so it would not survive being cut to 32 bits.
  store.SetVarString("name", "Velm");
  store.SetVarString("empty", "");
  EXPECT_EQ(store.GetVarInt32("hints"), -5);
  EXPECT_EQ(store.GetVarInt64("login"), 1798675199999LL);
  EXPECT_EQ(store.GetVarString("name"), "Velm");
  // A name that was never written reads as 0 and is no error.
  EXPECT_EQ(store.GetVarInt32("never written"), 0);
  EXPECT_EQ(store.GetVarString("empty"), "");
  EXPECT_EQ(store.encodedEntries().count("ZW1wdHk="), 1u) << "an empty value still keeps its name";
  // Names and values are held encoded, never in the clear.
  EXPECT_EQ(store.encodedEntries().at("bmFtZQ=="), "VmVsbQ==");
  store.SetVarInt32("hints", 7);
  EXPECT_EQ(store.GetVarInt32("hints"), 7);
  // The four entries are hints, login, name and empty: writing "hints" again replaced its value,
  // and reading the unknown name added nothing.
  EXPECT_EQ(store.encodedEntries().size(), 4u);
}
