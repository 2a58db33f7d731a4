// Text streams: a wrapper that turns any stream into a stream of characters in
// Latin-1, UTF-8, UTF-16 big-endian or UTF-16 little-endian, so that whatever a
// program writes to it stays text.
//
// - Characters and strings are encoded and decoded (strings are UTF-8 in
//   memory). Lines end in CR LF when written; LF (CR dropped anywhere) or NUL
//   ends a line read.
// - Numbers are written as lines of decimal text, floats with "%#.9g" and
//   doubles with "%#.17g", always with a "." whatever the C library's locale.
//   Integers read accept leading white space, a sign, "$" for hexadecimal and
//   "%" for binary digits; no digits give 0.
// - Raw bytes (Read, Write) are lines of 64 upper-case hexadecimal digits, 32
//   bytes per line; the next character, line or number operation ends a
//   partial line. A hexadecimal line read must end in CR LF or LF, else
//   "Malformed line terminator" is raised. ReadBytes, WriteBytes and SkipBytes
//   pass raw bytes through untouched.
//
// Decoding never yields an invalid character: a UTF-8 byte that cannot start
// or continue a character, an overlong or out-of-range sequence, and a
// UTF-16 surrogate without its partner each read as U+FFFD. Four-byte UTF-8
// sequences decode to their character, and characters above U+FFFF are
// written to UTF-16 as surrogate pairs (and read back whole). Latin-1 keeps
// the low 8 bits of a character written.
//
// Characters are decoded from blocks read ahead from the wrapped stream when it
// has a position and a size (files, memory); any other operation first puts
// the stream back where the text read so far ends.
//
// At the end of the data, ReadChar, ReadString and Read raise the stream read
// error; ReadLine and ReadFile stop without error, an unfinished UTF-8
// character giving U+FFFD and an odd last byte of UTF-16 being dropped.
#pragma once

#include <string>
#include <vector>

#include "media/stream_wrapper.h"

class TTextStream : public TStreamWrapper {
 public:
  static constexpr int LATIN1 = 1;
  static constexpr int UTF8 = 2;
  static constexpr int UTF16BE = 3;
  static constexpr int UTF16LE = 4;

  int _encoding = LATIN1;
  // Bytes of the open hexadecimal line (0 ... 32); 0 when none is open.
  int _bufcount = 0;

  static Ref<TTextStream> Create(Ref<TStream> stream, int encoding);
  // Closes, giving unread bytes back first.
  ~TTextStream() override;

  // Bytes read ahead but not used yet count as unread; operations on the raw
  // bytes first give them back to the wrapped stream.
  int Eof() const override;
  int Pos() const override;
  int Seek(int pos) override;
  int Flush() override;
  int Close() override;
  int ReadBytes(void* buf, int count) override;
  int WriteBytes(const void* buf, int count) override;
  int SkipBytes(int count) override;

  // Bytes as hexadecimal text.
  int Read(void* buf, int count) override;
  int Write(const void* buf, int count) override;

  // Numbers as lines of text.
  int ReadByte() override;
  int WriteByte(int value) override;
  int ReadShort() override;
  int WriteShort(int value) override;
  int32_t ReadInt() override;
  int WriteInt(int32_t value) override;
  int64_t ReadLong() override;
  int WriteLong(int64_t value) override;
  float ReadFloat() override;
  int WriteFloat(float value) override;
  double ReadDouble() override;
  int WriteDouble(double value) override;

  std::string ReadLine() override;
  // The text, then CR LF; 1.
  int WriteLine(const std::string& text) override;
  // Exactly `length` characters.
  std::string ReadString(int length) override;
  // Every character of the text, no terminator.
  int WriteString(const std::string& text) override;

  // Every character up to the end of the data, CR and LF kept.
  virtual std::string ReadFile();
  // One character (a code point).
  virtual int ReadChar();
  virtual int WriteChar(int c);
  // One raw byte of the wrapped stream.
  virtual int _ReadByte();
  virtual int _WriteByte(int value);
  // End an open hexadecimal line.
  virtual void _FlushRead();
  virtual void _FlushWrite();

 private:
  // The next raw byte, or -1 at the end (strict: the stream read error).
  int NextByte(bool strict);
  // The next code unit: a byte, or a 16-bit unit for UTF-16; -1 at the end.
  int NextUnit(bool strict);
  // Gives back the unit just taken.
  void PutBack();
  // The next character, or -1 at the end.
  int Decode(bool strict);
  int DecodeUtf8(int lead, bool strict);
  int DecodeUtf16(int unit);
  void Encode(std::string& out, int c) const;
  // Appends the run of ASCII bytes already read ahead (Latin-1 and UTF-8
  // only), without the line ends when `line`: the fast path of lines and files.
  void TakeAscii(std::string& out, bool line);
  bool Refill();
  // Returns the bytes read ahead to a seekable wrapped stream.
  void GiveBack();
  int Unread() const { return int(ahead_end_ - ahead_pos_); }

  // Raw bytes read ahead, [ahead_pos_, ahead_end_) not used yet. Only a
  // wrapped stream with a position and a size is read ahead by more than a
  // byte (a pipe or socket could block); the bytes before ahead_pos_ stay so
  // that the decoder can give back a unit it looked at.
  std::vector<unsigned char> ahead_;
  size_t ahead_pos_ = 0, ahead_end_ = 0;
};

Ref<TTextStream> CreateTextStream(Ref<TStream> stream, int encoding);
