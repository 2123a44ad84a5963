// The UTF-8 <-> UTF-16 conversion used for every text crossing to and from the Java VM.
#include <gtest/gtest.h>

#include "host/jni/Utf16Text.h"

namespace {

TEST(Utf16Text, WellFormedTextRoundTrips) {
  // ASCII with a zero byte, two-byte, three-byte (Korean) and four-byte (emoji, clef) characters.
  const std::string text = std::string("a\0b", 3) + "\xC3\xA9 \xED\x95\x9C\xEA\xB5\xAD \xF0\x9F\x98\x80\xF0\x9D\x84\x9E";
  const std::u16string units = utf16FromUtf8(text);
  EXPECT_EQ(units, std::u16string(u"a\0b", 3) + u"\u00E9 \uD55C\uAD6D \U0001F600\U0001D11E");
  EXPECT_EQ(utf8FromUtf16(units), text);
}

TEST(Utf16Text, MalformedUtf8BecomesOneReplacementPerSequence) {
  const struct {
    const char* bytes;
    std::u16string expected;
  } cases[] = {
      {"A\x80" "B", u"A\uFFFDB"},                // stray continuation byte
      {"A\xFF" "B", u"A\uFFFDB"},                // never a lead byte
      {"A\xC0\xAF" "B", u"A\uFFFD\uFFFDB"},      // overlong lead C0, then a stray continuation
      {"A\xE0\x80\xAF" "B", u"A\uFFFDB"},        // overlong three-byte form
      {"A\xED\xA0\x80" "B", u"A\uFFFDB"},        // an encoded surrogate (modified UTF-8's form)
      {"A\xF4\x90\x80\x80" "B", u"A\uFFFDB"},    // above U+10FFFF
      {"A\xF0\x9F\x98" "B", u"A\uFFFDB"},        // truncated: the next character survives
      {"A\xE2\x82", u"A\uFFFD"},                 // truncated at the end
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(utf16FromUtf8(entry.bytes), entry.expected) << entry.bytes;
  }
}

TEST(Utf16Text, UnpairedSurrogatesBecomeReplacements) {
  EXPECT_EQ(utf8FromUtf16(u"a\xD83D" u"b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(utf8FromUtf16(u"a\xDE00"), "a\xEF\xBF\xBD");
  EXPECT_EQ(utf8FromUtf16(std::u16string(1, u'\xD83D')), "\xEF\xBF\xBD");
}

}  // namespace
