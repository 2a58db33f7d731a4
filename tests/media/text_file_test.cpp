/*
 * Tests LoadText and SaveText, which convert between in-memory UTF-8 strings and file bytes.
 * LoadText chooses the decoding from a leading byte-order mark: FF FE means UTF-16 LE, FE FF means
 * UTF-16 BE, and EF BB BF means UTF-8. Without a mark, each byte is read as one Latin-1 character.
 * SaveText writes one byte per character when every character is below 256, and otherwise writes
 * UTF-16 LE with a mark. Files are written and read back inside a TempDir.
 */
#include "media/text_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "media/stream_exception.h"
#include "tests/support/temp_dir.h"

namespace {

// Writes the bytes exactly as given, in binary mode, so CR LF and NUL bytes stay as they are.
void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(TextFile, LoadTextFollowsTheByteOrderMark) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  };
  // Only a complete mark changes the decoding. EF BB followed by 41 is three Latin-1 characters.
  // With odd-length UTF-16, the trailing lone byte 0x42 is dropped.
  const Case cases[] = {
      {"UTF-16 LE", std::string("\xFF\xFEh\0\xAC\x20", 6), "h\u20AC"},
      {"UTF-16 BE", std::string("\xFE\xFF\0h\x20\xAC", 6), "h\u20AC"},
      {"UTF-8", "\xEF\xBB\xBFh\xE2\x82\xAC", "h\u20AC"},
      {"EF BB 41 is no mark", "\xEF\xBB\x41xyz",
       "\u00EF\u00BB"
       "Axyz"},
      {"EF BB at the end", "\xEF\xBB", "\u00EF\u00BB"},
      {"no mark: Latin-1", "caf\xE9\r\n", "caf\u00E9\r\n"},
      {"one byte", "\xFF", "\u00FF"},
      {"empty", "", ""},
      {"odd-length UTF-16 stops after the last whole character", std::string("\xFF\xFE\x41\0\x42", 5), "A"},
      {"only a mark", "\xFE\xFF", ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    Write(dir.File("t.txt"), c.bytes);
    EXPECT_EQ(LoadText(dir.File("t.txt")), c.text) << c.what;
  }
  // A single non-ASCII byte deep inside a large file checks that the Latin-1 decoding holds past
  // any first block.
  std::string big(5000, 'q');
  big[4321] = '\xE9';
  Write(dir.File("big.txt"), big);
  const std::string loaded = LoadText(dir.File("big.txt"));
  EXPECT_EQ(loaded.size(), 5001u);  // the one é takes two bytes in memory
  EXPECT_EQ(loaded.substr(4321, 2), "\u00E9");
}

TEST(TextFile, SaveTextChoosesTheEncoding) {
  struct Case {
    const char* what;
    std::string text;
    std::string bytes;
  };
  // U+1F600 becomes the pair D83D DE00, stored little-endian as 3D D8 00 DE. Bytes FF FE would be
  // taken as a mark when read back, so ÿþ forces UTF-16.
  const Case cases[] = {
      {"below 256: one byte each", "caf\u00E9", "caf\xE9"},
      {"the euro: UTF-16 LE with a mark", "a\u20AC",
       std::string("\xFF\xFE"
                   "a\0\xAC\x20",
                   6)},
      {"above U+FFFF as a surrogate pair", "\U0001F600x", std::string("\xFF\xFE\x3D\xD8\x00\xDEx\0", 8)},
      {"Latin-1 that would read as a mark", "\u00FF\u00FEab",
       std::string("\xFF\xFE\xFF\0\xFE\0"
                   "a\0b\0",
                   10)},
      {"empty", "", ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    EXPECT_EQ(SaveText(c.text, dir.File("s.txt")), 1) << c.what;
    EXPECT_EQ(ReadWholeFile(dir.File("s.txt")), c.bytes) << c.what;
    EXPECT_EQ(LoadText(dir.File("s.txt")), c.text) << c.what;
  }
}

TEST(TextFile, RoundTrips) {
  // Each text has to come back byte for byte, including ones that start with characters whose
  // Latin-1 bytes look like a mark, and one that contains an embedded NUL.
  const std::string texts[] = {
      "plain ASCII\r\nwith lines\n",          "Gr\u00FC\u00DFe, \u00E5\u00E6\u00F8 \u00FF",
      "mixed \u00E9 and \u0416\u4E2D \u20AC", "\U0001F600 and \U00010348",
      "\u00FE\u00FF reversed mark",           "\u00EF\u00BB\u00BF three bytes like a mark",
      std::string("nul\0inside", 10),
  };
  TempDir dir;
  for (const std::string& t : texts) {
    SaveText(t, dir.File("r.txt"));
    EXPECT_EQ(LoadText(dir.File("r.txt")), t);
  }
}

TEST(TextFile, UnopenableLocationsRaise) {
  TempDir dir;
  EXPECT_THROW(LoadText(dir.File("missing.txt")), TStreamReadException);
  EXPECT_THROW(SaveText("x", dir.File("no/such/dir.txt")), TStreamWriteException);
  // The euro sign takes the UTF-16 branch of SaveText, so a failure to open is checked on both
  // write paths.
  EXPECT_THROW(SaveText("\u20AC", dir.File("no/such/dir.txt")), TStreamWriteException);
}

}  // namespace
