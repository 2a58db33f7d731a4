/*
 * Converts text between UTF-8, code points and Latin-1 bytes, and formats floats with a fixed
 * decimal point. Both Latin-1 conversions go through AppendUtf8 or Utf8ToCodepoints, so malformed
 * or out-of-range input becomes U+FFFD before it is widened or narrowed.
 */
#include "core/text.h"

#include <locale.h>

#include <cstdio>

void AppendUtf8(std::string& out, char32_t c) {
  // This keeps the output valid UTF-8 whatever value comes in.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    // For example, U+00E9 becomes 0xC3 0xA9.
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) AppendUtf8(out, b);
  return out;
}

std::vector<char32_t> Utf8ToCodepoints(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = s[i];
    int extra = 0;
    char32_t c = 0;
    // min rejects overlong forms. C0 80 decodes to 0, which is below 0x80, so it yields U+FFFD.
    char32_t min = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, c = b & 0x07, min = 0x10000;
    } else {
      // This branch takes a stray continuation byte or a lead byte from 0xF8 to 0xFF.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      // The size test stops a truncated sequence at the end of the input.
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (!ok || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(0xFFFD);
      // Only the lead byte is consumed, so each following continuation byte yields its own U+FFFD.
      // A trailing "E2 82" gives two of them.
      ++i;
      continue;
    }
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

std::string Utf8ToLatin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // U+20AC becomes 0xAC, and an invalid sequence becomes 0xFD.
  for (char32_t c : Utf8ToCodepoints(utf8)) out += char(c & 0xFF);
  return out;
}

std::string FloatText(float value) {
  // The "C" locale, made on first use, so that the point never becomes a comma.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  // uselocale changes only the calling thread's locale, and the previous one is put back right
  // after formatting.
  const locale_t previous = uselocale(c_locale);
  char text[64];
  // For example, 0.1f prints as "0.100000001".
  std::snprintf(text, sizeof text, "%#.9g", double(value));
  uselocale(previous);
  return text;
}
