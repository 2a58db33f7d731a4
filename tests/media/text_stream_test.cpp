/*
 * Tests TTextStream, which sits on a byte stream and converts between UTF-8 strings and the bytes
 * of one encoding: UTF8, LATIN1, UTF16BE or UTF16LE. Output goes into a growing bank, and input
 * comes from a bank filled with fixed bytes. WriteLine ends each line with CR LF in the chosen
 * encoding. ReadLine stops at LF or NUL and drops every CR. Numbers travel as text lines, and Read
 * and Write turn raw bytes into hexadecimal digits. Any reading ahead stays hidden: Pos, raw
 * reads, writes and the underlying stream all see the point where the text consumed so far ends.
 */
#include "media/text_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>

#include "core/runtime_error.h"
#include "media/bank.h"
#include "media/ram_stream.h"
#include "media/stream_exception.h"
#include "media/stream_helpers.h"
#include "media/text_stream_factory.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;
using T = TTextStream;

// A text stream over a growing bank, and the bank's bytes.
struct Memory {
  // Created empty, so bytes() holds exactly what the text streams have written.
  Ref<TBank> bank = CreateBank(0);
  // Each call makes a new text stream over the same bank.
  Ref<TTextStream> Text(int encoding) { return T::Create(CreateBankStream(bank), encoding); }
  Bytes bytes() const { return Bytes(bank->Buf(), bank->Buf() + bank->Size()); }
};

// The bank is sized to the input, so reading past its end hits end of stream.
Ref<TTextStream> Over(const Bytes& bytes, int encoding) {
  Ref<TBank> bank = CreateBank(int(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), bank->Buf());
  return T::Create(CreateBankStream(bank), encoding);
}

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(TextStream, WriteLineBytesInEachEncoding) {
  struct Case {
    int encoding;
    std::string text;
    Bytes bytes;
  };
  // U+1F600 becomes the surrogate pair D83D DE00. In Latin-1 the euro sign U+20AC keeps only its
  // low byte, 0xAC.
  const Case cases[] = {
      {T::UTF8, "h\u00E9llo", {0x68, 0xC3, 0xA9, 0x6C, 0x6C, 0x6F, 0x0D, 0x0A}},
      {T::UTF8, "\u20AC\U0001F600", {0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80, 0x0D, 0x0A}},
      {T::LATIN1, "h\u00E9\u20AC", {0x68, 0xE9, 0xAC, 0x0D, 0x0A}},  // the euro keeps its low 8 bits
      {T::UTF16BE, "A", {0x00, 0x41, 0x00, 0x0D, 0x00, 0x0A}},
      {T::UTF16BE, "\u20AC\U0001F600", {0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00, 0x00, 0x0D, 0x00, 0x0A}},
      {T::UTF16LE, "A\u20AC", {0x41, 0x00, 0xAC, 0x20, 0x0D, 0x00, 0x0A, 0x00}},
      {T::UTF16LE, "\U0001F600", {0x3D, 0xD8, 0x00, 0xDE, 0x0D, 0x00, 0x0A, 0x00}},
  };
  for (const Case& c : cases) {
    Memory m;
    EXPECT_EQ(m.Text(c.encoding)->WriteLine(c.text), 1);
    EXPECT_EQ(m.bytes(), c.bytes) << c.encoding << " " << c.text;
    // Latin-1 cannot hold the euro sign, so that case cannot be read back unchanged.
    if (c.encoding != T::LATIN1) {
      EXPECT_EQ(Over(c.bytes, c.encoding)->ReadLine(), c.text) << c.encoding;
    }
  }
}

TEST(TextStream, CharactersOneAtATime) {
  Memory m;
  Ref<TTextStream> out = m.Text(T::UTF16BE);
  // Writes 0x1F600 as a single call; in UTF-16 it takes four bytes.
  for (int c : {0x41, 0xE9, 0x20AC, 0x1F600}) out->WriteChar(c);
  Ref<TTextStream> in = Over(m.bytes(), T::UTF16BE);
  for (int c : {0x41, 0xE9, 0x20AC, 0x1F600}) EXPECT_EQ(in->ReadChar(), c);
  // Reading one character past the end raises an error. ReadLine at the end does not.
  EXPECT_THROW(in->ReadChar(), TStreamReadException);
  // ReadString counts characters, not bytes: "h" plus the two-byte "é" makes two characters, and
  // "z" is left unread.
  EXPECT_EQ(Over(Of("h\xC3\xA9z"), T::UTF8)->ReadString(2), "h\u00E9");
  EXPECT_THROW(Over(Of("ab"), T::LATIN1)->ReadString(3), TStreamReadException);
}

TEST(TextStream, LinesEndAtLfCrIsDropped) {
  Ref<TTextStream> in = Over(Of("a\r\nb"), T::LATIN1);
  EXPECT_EQ(in->ReadLine(), "a");
  EXPECT_EQ(in->ReadLine(), "b");
  EXPECT_EQ(in->ReadLine(), "");
  in = Over(Of("x\ry\nz"), T::UTF8);
  // A lone CR is dropped even in the middle of a line, so "x\ry" becomes "xy".
  EXPECT_EQ(in->ReadLine(), "xy");
  in = Over({'p', 0, 'q'}, T::LATIN1);
  EXPECT_EQ(in->ReadLine(), "p");  // NUL ends a line too
  EXPECT_EQ(in->ReadLine(), "q");
  in = Over(Of("one\r\ntwo\n"), T::UTF8);
  EXPECT_EQ(in->ReadFile(), "one\r\ntwo\n");
}

// Bytes that cannot start or continue a character read as U+FFFD; the byte
// that broke a sequence starts the next character.
TEST(TextStream, MalformedUtf8ReadsAsReplacement) {
  const std::string r = "\uFFFD";
  struct Case {
    const char* what;
    Bytes bytes;
    std::string text;
  };
  // E2 82 FF gives two replacements: one for the incomplete sequence and one for FF, after which C
  // reads normally. C0 and AF are rejected one at a time, while E0 80 80 becomes a single
  // replacement.
  const Case cases[] = {
      {"stray continuation", {0x41, 0x80, 0x42}, "A" + r + "B"},
      {"lead then ASCII", {0xC3, 0x41}, r + "A"},
      {"three-byte lead cut by FF", {0xE2, 0x82, 0xFF, 0x43}, r + r + "C"},
      {"F8 and FF", {0xF8, 0xFF}, r + r},
      {"overlong C0 AF", {0xC0, 0xAF}, r + r},
      {"overlong E0 80 80", {0xE0, 0x80, 0x80}, r},
      {"encoded surrogate", {0xED, 0xA0, 0x80}, r},
      {"beyond U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, r},
      {"four bytes", {0xF0, 0x9F, 0x98, 0x80}, "\U0001F600"},
      {"cut short at the end", {0x41, 0xE2, 0x82}, "A" + r},
  };
  for (const Case& c : cases) EXPECT_EQ(Over(c.bytes, T::UTF8)->ReadFile(), c.text) << c.what;
  // The same bytes as the last case above. Here ReadChar raises an error instead of returning
  // U+FFFD.
  Ref<TTextStream> in = Over({0x41, 0xE2, 0x82}, T::UTF8);
  EXPECT_EQ(in->ReadChar(), 0x41);
  EXPECT_THROW(in->ReadChar(), TStreamReadException);  // one character at a time is strict
}

TEST(TextStream, Utf16SurrogatesAndOddLengths) {
  const std::string r = "\uFFFD";
  struct Case {
    const char* what;
    int encoding;
    Bytes bytes;
    std::string text;
  };
  // A high surrogate followed by a letter gives U+FFFD, and the letter is kept for the next
  // character.
  const Case cases[] = {
      {"pair", T::UTF16LE, {0x3D, 0xD8, 0x00, 0xDE}, "\U0001F600"},
      {"high half then a letter", T::UTF16LE, {0x3D, 0xD8, 0x41, 0x00}, r + "A"},
      {"low half alone", T::UTF16BE, {0xDE, 0x00, 0x00, 0x42}, r + "B"},
      {"high half at the end", T::UTF16BE, {0x00, 0x41, 0xD8, 0x3D}, "A" + r},
      {"odd last byte dropped", T::UTF16LE, {0x41, 0x00, 0x42}, "A"},
  };
  for (const Case& c : cases) EXPECT_EQ(Over(c.bytes, c.encoding)->ReadFile(), c.text) << c.what;
}

TEST(TextStream, IntegersAsText) {
  Memory m;
  Ref<TTextStream> out = m.Text(T::UTF8);
  out->WriteInt(-42);
  out->WriteByte(255);
  out->WriteLong(INT64_MIN);
  // WriteByte and WriteLong write decimal text lines. INT64_MIN is written in full, minus sign
  // included.
  EXPECT_EQ(m.bytes(), Of("-42\r\n255\r\n-9223372036854775808\r\n"));
  Ref<TTextStream> in = Over(m.bytes(), T::UTF8);
  EXPECT_EQ(in->ReadInt(), -42);
  EXPECT_EQ(in->ReadShort(), 255);
  EXPECT_EQ(in->ReadLong(), INT64_MIN);

  struct Case {
    const char* line;
    int64_t value;
  };
  // Leading blanks and a sign are skipped. $ marks hexadecimal and % marks binary. Parsing stops
  // at the first character that does not fit. 4294967297 is 2^32 + 1, which leaves 1 in 32 bits. A
  // space after the sign gives 0.
  const Case cases[] = {
      {"  $1F", 31}, {"12ab", 12},  {"ab", 0}, {"", 0},           {"%101", 5}, {"-$ff", -255},
      {"+7", 7},     {"\t-3x", -3}, {"$", 0},  {"4294967297", 1}, {"- 5", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Over(Of(std::string(c.line) + "\n"), T::LATIN1)->ReadInt(), int32_t(c.value)) << c.line;
  }
  // Hexadecimal reaches the full 64-bit range through ReadLong.
  EXPECT_EQ(Over(Of("$7fffffffffffffff"), T::UTF8)->ReadLong(), INT64_MAX);
}

TEST(TextStream, FloatsAsText) {
  Memory m;
  Ref<TTextStream> out = m.Text(T::UTF16LE);
  out->WriteFloat(1.5f);
  out->WriteDouble(0.1);
  Ref<TTextStream> in = Over(m.bytes(), T::UTF16LE);
  // A float is written with 9 significant digits and a double with 17, so 0.1 shows its nearest
  // double.
  EXPECT_EQ(in->ReadLine(), "1.50000000");
  EXPECT_EQ(in->ReadLine(), "0.10000000000000001");
  EXPECT_FLOAT_EQ(Over(Of(" 2.5e3\n"), T::LATIN1)->ReadFloat(), 2500.0f);
  EXPECT_DOUBLE_EQ(Over(Of("-0.25"), T::LATIN1)->ReadDouble(), -0.25);
}

// A locale with a decimal comma, built from the system's locale sources.
bool UseDecimalCommaLocale(const TempDir& dir) {
  // Builds a German locale with a decimal comma into the temporary directory, then points LOCPATH
  // at that directory. The function succeeds only if localedef runs and the comma really is the
  // decimal point.
  const std::string command = "localedef -i de_DE -f UTF-8 " + dir.File("de_DE.UTF-8") + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  setenv("LOCPATH", dir.path().c_str(), 1);
  return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr && *std::localeconv()->decimal_point == ',';
}

TEST(TextStream, NumbersIgnoreTheLocale) {
  TempDir dir;
  // Skipped on systems where localedef or the locale sources are unavailable.
  if (!UseDecimalCommaLocale(dir)) GTEST_SKIP() << "no locale with a decimal comma";
  Memory m;
  m.Text(T::LATIN1)->WriteDouble(2.5);
  const double read = Over(Of("2.75"), T::LATIN1)->ReadDouble();
  // The C locale is restored before the checks, so the tests that follow run unaffected even if a
  // check fails.
  std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
  EXPECT_EQ(m.bytes(), Of("2.5000000000000000\r\n"));
  EXPECT_DOUBLE_EQ(read, 2.75);
}

TEST(TextStream, BytesAsHexadecimalLines) {
  Memory m;
  Ref<TTextStream> out = m.Text(T::UTF16BE);
  // With 40 bytes the output breaks after byte 32 (64 digits) and leaves 8 bytes on an open line.
  Bytes data(40);
  for (int i = 0; i < 40; ++i) data[size_t(i)] = uint8_t(i * 7);
  EXPECT_EQ(out->Write(data.data(), 40), 40);
  std::string expect;
  for (int i = 0; i < 40; ++i) {
    static const char* digits = "0123456789ABCDEF";
    expect += digits[data[size_t(i)] >> 4];
    expect += digits[data[size_t(i)] & 15];
    if (i == 31) expect += "\r\n";
  }
  EXPECT_EQ(m.bytes(), Of(expect));  // the digits are raw bytes, whatever the encoding
  out->WriteLine("x");
  // The unfinished hex line is closed with single-byte CR LF. Only the text that follows is
  // UTF-16.
  EXPECT_EQ(m.bytes(), Of(expect + "\r\n" + std::string("\0x\0\r\0\n", 6)));

  Ref<TTextStream> in = Over(m.bytes(), T::UTF16BE);
  Bytes back(40);
  // Read decodes the digits back into bytes, and across the line break.
  EXPECT_EQ(in->Read(back.data(), 40), 40);
  EXPECT_EQ(back, data);
  EXPECT_EQ(in->ReadLine(), "x");
}

TEST(TextStream, HexadecimalLineEndings) {
  Bytes two(2);
  // A LF right after the hex digits ends the hex line, and the text after it reads normally.
  Ref<TTextStream> lf = Over(Of("0AFF\nhi"), T::LATIN1);
  lf->Read(two.data(), 2);
  EXPECT_EQ(two, (Bytes{0x0A, 0xFF}));
  EXPECT_EQ(lf->ReadLine(), "hi");
  // After 0A 0B the next character, Z, is not a line terminator, so the following ReadLine raises
  // RuntimeError.
  Ref<TTextStream> bad = Over(Of("0A0BZhi"), T::LATIN1);
  bad->Read(two.data(), 2);
  try {
    bad->ReadLine();
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Text(), "Malformed line terminator");
  }
  // Three digits hold only one and a half bytes, so asking for two runs out of data.
  EXPECT_THROW(Over(Of("0A0"), T::LATIN1)->Read(two.data(), 2), TStreamReadException);
}

// A stream with neither position nor size, as a pipe or socket: the text
// stream reads it a byte at a time.
class Unsized : public TStream {
 public:
  explicit Unsized(std::string bytes) : bytes_(std::move(bytes)) {}
  // Returns at most what is left. largest_ records the biggest request made, so the test can check
  // the read size.
  int Read(void* buf, int count) override {
    const int n = std::min(count, int(bytes_.size() - at_));
    std::copy_n(bytes_.data() + at_, n, static_cast<char*>(buf));
    at_ += size_t(n);
    largest_ = std::max(largest_, count);
    return n;
  }
  std::string bytes_;
  size_t at_ = 0;
  int largest_ = 0;
};

TEST(TextStream, UnsizedStreamsAreReadAByteAtATime) {
  // "line " is 5 bytes, "é" is 2 and CR LF is 2, so the line ends at byte 9.
  Ref<Unsized> raw(new Unsized("line \xC3\xA9\r\nnext"));
  Ref<TTextStream> in = T::Create(raw, T::UTF8);
  EXPECT_EQ(in->ReadLine(), "line \u00E9");
  EXPECT_EQ(raw->at_, 9u);  // nothing taken beyond the line
  EXPECT_EQ(raw->largest_, 1);
  EXPECT_EQ(in->ReadFile(), "next");
}

// Reading ahead is invisible: the position, raw reads and writes after text
// reads all see the stream where the text read so far ends.
TEST(TextStream, RawOperationsAfterTextSeeTheRightPlace) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\n";
  Ref<TTextStream> in = Over(Of(text), T::LATIN1);
  EXPECT_EQ(in->ReadLine(), "line 0");
  EXPECT_EQ(in->Pos(), 7);
  EXPECT_EQ(in->Eof(), 0);
  char raw[6];
  in->ReadBytes(raw, 6);
  EXPECT_EQ(std::string(raw, 6), "line 1");
  EXPECT_EQ(in->ReadLine(), "");
  in->SkipBytes(7);
  EXPECT_EQ(in->ReadLine(), "line 3");
  EXPECT_EQ(in->Seek(0), 0);
  EXPECT_EQ(in->ReadLine(), "line 0");

  Memory m;
  Ref<TTextStream> io = m.Text(T::UTF16LE);
  io->WriteLine("ab");
  io->WriteLine("cd");
  // "ab\r\n" in UTF-16 LE takes bytes 0 to 7, so after reading it the position is 8, where "c"
  // begins.
  io->Seek(0);
  EXPECT_EQ(io->ReadLine(), "ab");
  io->WriteString("X");  // overwrites "c", where the first line ended
  io->Seek(0);
  EXPECT_EQ(io->ReadFile(), "ab\r\nXd\r\n");

  // A text stream over someone else's stream leaves it where the text ended.
  const Bytes two_lines = Of("first\nsecond\n");
  Ref<TStream> shared = CreateRamStream(two_lines.data(), int(two_lines.size()));
  {
    // The text stream is destroyed at the end of this block, before shared's position is checked.
    Ref<TTextStream> t = T::Create(ReadStream(shared), T::UTF8);
    EXPECT_EQ(t->ReadLine(), "first");
  }
  // 6 is the length of "first\n", so no read-ahead remains taken from the shared stream.
  EXPECT_EQ(shared->Pos(), 6);
  EXPECT_EQ(shared->ReadLine(), "second");

  // A character given back (a high surrogate without its partner) is not lost.
  Ref<TTextStream> u16 = Over({0x3D, 0xD8, 0x41, 0x00, 0x42, 0x00}, T::UTF16LE);
  // D83D followed by 'A' is not a pair. Pos 2 shows that the bytes of 'A' were given back.
  EXPECT_EQ(u16->ReadChar(), 0xFFFD);
  EXPECT_EQ(u16->Pos(), 2);
  EXPECT_EQ(u16->ReadChar(), 'A');
}

TEST(TextStream, EncodingPrefixes) {
  InitTextStreams();
  TempDir dir;
  const std::string path = dir.File("notes.txt");
  // InitTextStreams registers the encoding prefixes. Each prefix wraps the plain file in a text
  // stream.
  Ref<TStream> out = WriteStream("utf8::" + path);
  ASSERT_TRUE(out);
  out->WriteLine("h\u00E9llo");
  out->Close();
  EXPECT_EQ(ReadWholeFile(path), "h\xC3\xA9llo\r\n");
  struct Case {
    const char* proto;
    std::string bytes;
  };
  // Prefixes are matched regardless of case: UTF16BE and utf16le both work.
  const Case cases[] = {
      {"latin1", "h\xE9llo\r\n"},
      {"UTF16BE", std::string("\0h\0\xE9\0l\0l\0o\0\r\0\n", 14)},
      {"utf16le", std::string("h\0\xE9\0l\0l\0o\0\r\0\n\0", 14)},
  };
  for (const Case& c : cases) {
    Ref<TStream> s = WriteStream(std::string(c.proto) + "::" + path);
    ASSERT_TRUE(s) << c.proto;
    s->WriteLine("h\u00E9llo");
    s->Close();
    EXPECT_EQ(ReadWholeFile(path), c.bytes) << c.proto;
    Ref<TStream> in = ReadStream(std::string(c.proto) + "::" + path);
    EXPECT_EQ(in->ReadLine(), "h\u00E9llo") << c.proto;
  }
  // An unknown encoding prefix and a missing file both give null.
  EXPECT_FALSE(ReadStream("utf32::" + path));
  EXPECT_FALSE(ReadStream("utf8::" + dir.File("missing.txt")));
}

}  // namespace
