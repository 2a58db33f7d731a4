/*
 * Checks the text conversions: Latin-1 to UTF-8 and back, UTF-8 decoding into code points with
 * U+FFFD for bad bytes, and FloatText's formatting to nine significant digits.
 */
#include "core/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, Latin1RoundTripsEveryByte) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += char(i);
  const std::string utf8 = Latin1ToUtf8(bytes);
  // Bytes 0..127 stay one byte each and 128..255 become two bytes, so the 256 input bytes give
  // 384.
  EXPECT_EQ(utf8.size(), 128u + 2 * 128u);
  EXPECT_EQ(Utf8ToLatin1(utf8), bytes);
}

TEST(Text, CharactersKeepTheirLowEightBits) {
  // U+20AC is 0x20AC, and its low eight bits are 0xAC.
  EXPECT_EQ(Utf8ToLatin1("\xE2\x82\xAC"), std::string(1, char(0xAC)));  // U+20AC
}

TEST(Text, MalformedUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string in;
    std::vector<char32_t> out;
  } cases[] = {
      {"\xC3", {0xFFFD}},                          // truncated two-byte sequence
      {"\xE2\x82", {0xFFFD, 0xFFFD}},              // truncated three-byte sequence
      {"\xC0\x80", {0xFFFD, 0xFFFD}},              // overlong encoding of NUL
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // surrogate
      {"a\xFF"
       "b",
       {'a', 0xFFFD, 'b'}},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCodepoints(c.in), c.out) << c.in;
}

}  // namespace

namespace {

TEST(Text, FloatsHaveNineSignificantDigitsWithTrailingZeros) {
  struct Case {
    float value;
    const char* text;
  };
  // 123456789 is not exact as a float and prints as 123456792 with a trailing point; 0.0001
  // likewise prints its nearest float's digits.
  const Case cases[] = {
      {10.0f, "10.0000000"},        {0.0f, "0.00000000"},         {0.5f, "0.500000000"},
      {-1.25f, "-1.25000000"},      {1e10f, "1.00000000e+10"},    {123456789.0f, "123456792."},
      {0.0001f, "9.99999975e-05"},  {-0.0f, "-0.00000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatText(c.value), c.text) << c.value;
}

}  // namespace
