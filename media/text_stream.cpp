/*
 * Implements TTextStream, a TStreamWrapper that turns the wrapped stream's raw bytes into
 * characters and back. Reading goes NextByte, then NextUnit, then Decode, taking bytes from the
 * read-ahead buffer that Refill fills; ReadLine and ReadFile first copy ASCII runs straight out of
 * that buffer. Writes build the encoded bytes in a string and pass them to WriteBytes, which, like
 * every raw operation, first calls GiveBack to seek the wrapped stream back over unused read-ahead
 * bytes. Numbers are lines parsed and formatted in the C locale, and Read and Write carry bytes as
 * hexadecimal lines whose open length, _bufcount, is shared with _FlushRead and _FlushWrite.
 */
#include "media/text_stream.h"

#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/runtime_error.h"
#include "core/text.h"
#include "media/stream_exception.h"

namespace {

constexpr int kReplacement = 0xFFFD;
constexpr int kHexLineBytes = 32;
constexpr const char* kMalformedTerminator = "Malformed line terminator";

// The "C" locale, made on first use, so that numbers never depend on the
// program's locale.
locale_t CLocale() {
  // A function-local static, so newlocale runs once and Format and ParseDouble share the result.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return c;
}

std::string Format(const char* format, double value) {
  // uselocale changes only this thread's locale, so switching to C for the snprintf and restoring
  // it afterwards leaves other threads alone; 0.5 with "%#.17g" gives "0.50000000000000000" even
  // where the program's locale uses a comma.
  const locale_t previous = uselocale(CLocale());
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  uselocale(previous);
  return text;
}

int DigitValue(char32_t c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
  // 99 is above every base ParseInteger uses (2, 10, 16), so any other character ends the digit
  // loop.
  return 99;
}

bool IsSpace(char32_t c) { return c == ' ' || (c >= 9 && c <= 13); }

// White space, a sign, then "$" hexadecimal, "%" binary or decimal digits up
// to the first character that is not one. Wraps around in 64 bits.
uint64_t ParseInteger(const std::string& line) {
  const std::vector<char32_t> text = Utf8ToCodepoints(line);
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') base = 16, ++i;
  // '%' is only tested when no '$' came first, so "$%1" is hexadecimal with no digits and gives 0.
  if (i < text.size() && base == 10 && text[i] == '%') base = 2, ++i;
  uint64_t value = 0;
  for (; i < text.size() && DigitValue(text[i]) < base; ++i)
    value = value * uint64_t(base) + uint64_t(DigitValue(text[i]));
  // Negation happens in unsigned arithmetic, so "-1" becomes 2^64-1, which the 32-bit readers turn
  // back into -1.
  return negative ? 0 - value : value;
}

double ParseDouble(const std::string& line) {
  const std::string bytes = Utf8ToLatin1(line);
  const locale_t c = CLocale();  // (made from the built-in "C": failure is out-of-memory only)
  // strtod stops at the first character it cannot use, so trailing text is ignored, and a line
  // with no number gives 0.0.
  return c ? strtod_l(bytes.c_str(), nullptr, c) : std::strtod(bytes.c_str(), nullptr);
}

int HexDigitValue(int d) {
  // Maps '0'...'9' to 0...9 and 'A'...'F' to 10...15 by their ASCII codes: 'A' is 65, 65-48 = 17,
  // 17-7 = 10.
  const int v = d - 48;
  return v > 9 ? v - 7 : v;
}

bool IsHighSurrogate(int u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(int u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

Ref<TTextStream> TTextStream::Create(Ref<TStream> stream, int encoding) {
  // The read-ahead buffer starts empty; the first Refill sizes it.
  Ref<TTextStream> text(new TTextStream);
  text->_stream = std::move(stream);
  text->_encoding = encoding;
  return text;
}

TTextStream::~TTextStream() { Close(); }

Ref<TTextStream> CreateTextStream(Ref<TStream> stream, int encoding) {
  return TTextStream::Create(std::move(stream), encoding);
}

// A read-ahead byte not yet used means text remains even when the wrapped stream is already at its
// end.
int TTextStream::Eof() const { return Unread() > 0 ? 0 : TStreamWrapper::Eof(); }

int TTextStream::Pos() const {
  const int pos = TStreamWrapper::Pos();
  // The wrapped stream is ahead of the text by the unread bytes: after a first 4096-byte block
  // with 10 bytes used, a wrapped position of 4096 reads as 10. A negative (unknown) position
  // passes through.
  return pos < 0 ? pos : pos - Unread();
}

int TTextStream::Seek(int pos) {
  // Seeking drops the read-ahead without giving it back, because the new position replaces where
  // the text ended.
  ahead_pos_ = ahead_end_ = 0;
  return TStreamWrapper::Seek(pos);
}

int TTextStream::Flush() {
  GiveBack();
  return TStreamWrapper::Flush();
}

int TTextStream::Close() {
  GiveBack();
  return TStreamWrapper::Close();
}

int TTextStream::ReadBytes(void* buf, int count) {
  // Every raw operation gives back read-ahead first, so it sees the wrapped stream at the byte
  // after the last character read.
  GiveBack();
  return TStreamWrapper::ReadBytes(buf, count);
}

int TTextStream::WriteBytes(const void* buf, int count) {
  GiveBack();
  return TStreamWrapper::WriteBytes(buf, count);
}

int TTextStream::SkipBytes(int count) {
  GiveBack();
  return TStreamWrapper::SkipBytes(count);
}

// --- Raw bytes and code units ---

void TTextStream::GiveBack() {
  const int unread = Unread();
  if (unread == 0 || !_stream) return;
  const int pos = _stream->Pos();
  // When the wrapped stream has no position or refuses the seek, the bytes stay buffered and later
  // character reads still use them.
  if (pos < 0 || _stream->Seek(pos - unread) != pos - unread) return;  // cannot go back: keep them
  ahead_pos_ = ahead_end_ = 0;
}

bool TTextStream::Refill() {
  constexpr size_t kKeep = 2, kBlock = 4096;
  if (ahead_.empty()) ahead_.resize(kKeep + kBlock);
  const size_t keep = std::min(kKeep, ahead_end_);
  // The last two bytes of the previous block move to the front so that PutBack can step back over
  // a UTF-16 unit or UTF-8 byte taken just before a refill: after a full 4098-byte buffer, bytes
  // 4096 and 4097 become 0 and 1, and new data starts at 2.
  std::memmove(ahead_.data(), ahead_.data() + ahead_end_ - keep, keep);
  ahead_pos_ = ahead_end_ = keep;
  // Any stream without a position or a positive size is read one byte per call, so a line read
  // never asks for more input than the line needs.
  const bool sized = _stream && _stream->Pos() >= 0 && _stream->Size() > 0;
  // The base class Read is named explicitly because this class overrides Read to parse
  // hexadecimal.
  const int n = TStreamWrapper::Read(ahead_.data() + keep, sized ? int(kBlock) : 1);
  if (n <= 0) return false;
  ahead_end_ = keep + size_t(n);
  return true;
}

int TTextStream::_ReadByte() { return NextByte(true); }

int TTextStream::_WriteByte(int value) {
  GiveBack();
  return TStreamWrapper::WriteByte(value);
}

int TTextStream::NextByte(bool strict) {
  if (ahead_pos_ < ahead_end_ || Refill()) return ahead_[ahead_pos_++];
  if (strict) throw TStreamReadException();
  return -1;
}

int TTextStream::NextUnit(bool strict) {
  const int b = NextByte(strict);
  if (b < 0 || (_encoding != UTF16BE && _encoding != UTF16LE)) return b;
  const int b2 = NextByte(strict);
  if (b2 < 0) return -1;
  // Bytes 00 41 give the unit 0x0041 in big-endian order and 0x4100 in little-endian order.
  return _encoding == UTF16BE ? b << 8 | b2 : b | b2 << 8;
}

// The unit's bytes are still in the buffer: Refill keeps the last two.
void TTextStream::PutBack() { ahead_pos_ -= _encoding == UTF16BE || _encoding == UTF16LE ? 2 : 1; }

// --- Characters ---

int TTextStream::Decode(bool strict) {
  const int unit = NextUnit(strict);
  if (unit < 0) return -1;
  switch (_encoding) {
    case LATIN1:
      return unit;
    case UTF8:
      return DecodeUtf8(unit, strict);
    case UTF16BE:
    case UTF16LE:
      return DecodeUtf16(unit);
    default:
      return 0;
  }
}

// A byte that does not continue the character is given back to start the
// next one; the character so far reads as U+FFFD.
int TTextStream::DecodeUtf8(int lead, bool strict) {
  if (lead < 0x80) return lead;
  int more, min;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, min = 0x10000;
  } else {
    return kReplacement;
  }
  // The lead byte keeps its low 6-more bits (masks 0x1F, 0x0F, 0x07). C3 A9 gives 0xC3 & 0x1F = 3,
  // then 3 << 6 | 0x29 = 0xE9. Leads 80...C1 and F5...FF start no character.
  int c = lead & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    const int b = NextByte(strict);
    if (b < 0) return kReplacement;
    if ((b & 0xC0) != 0x80) {
      // Giving the byte back lets a lead byte that interrupted a sequence start the next
      // character: C3 41 reads as U+FFFD, then 'A'.
      PutBack();
      return kReplacement;
    }
    c = c << 6 | (b & 0x3F);
  }
  const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
  // min rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800.
  return c < min || c > 0x10FFFF || surrogate ? kReplacement : c;
}

int TTextStream::DecodeUtf16(int unit) {
  if (IsLowSurrogate(unit)) return kReplacement;
  if (!IsHighSurrogate(unit)) return unit;
  // The partner is looked for without raising at the end: the high half alone
  // was a whole unit.
  const int low = NextUnit(false);
  if (low < 0) return kReplacement;
  if (!IsLowSurrogate(low)) {
    PutBack();
    return kReplacement;
  }
  // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
}

void TTextStream::Encode(std::string& out, int c) const {
  const bool unicode = _encoding == UTF8 || _encoding == UTF16BE || _encoding == UTF16LE;
  // Only the Unicode encodings substitute U+FFFD; Latin-1 stores char(c), the low 8 bits.
  if (unicode && (c < 0 || c > 0x10FFFF)) c = kReplacement;
  auto unit16 = [&](int u) {
    const char hi = char(u >> 8), lo = char(u);
    out += _encoding == UTF16BE ? hi : lo;
    out += _encoding == UTF16BE ? lo : hi;
  };
  switch (_encoding) {
    case LATIN1:
      out += char(c);
      break;
    case UTF8:
      if (c < 0x80) {
        out += char(c);
      } else if (c < 0x800) {
        // U+00E9 gives 0xC0 + 3 = C3 and 0x80 + 0x29 = A9.
        out += char(0xC0 + c / 64);
        out += char(0x80 + c % 64);
      } else if (c < 0x10000) {
        out += char(0xE0 + c / 4096);
        out += char(0x80 + c / 64 % 64);
        out += char(0x80 + c % 64);
      } else {
        out += char(0xF0 + c / 262144);
        out += char(0x80 + c / 4096 % 64);
        out += char(0x80 + c / 64 % 64);
        out += char(0x80 + c % 64);
      }
      break;
    case UTF16BE:
    case UTF16LE:
      if (c < 0x10000) {
        unit16(c);
      } else {
        // U+1F600: 0xF600 >> 10 = 0x3D gives D83D, and 0xF600 & 0x3FF = 0x200 gives DE00.
        unit16(0xD800 + ((c - 0x10000) >> 10));
        unit16(0xDC00 + ((c - 0x10000) & 0x3FF));
      }
      break;
    default:
      break;
  }
}

int TTextStream::ReadChar() {
  // Ends any open hexadecimal line first, so characters never run into its digits.
  _FlushRead();
  return Decode(true);
}

int TTextStream::WriteChar(int c) {
  _FlushWrite();
  std::string bytes;
  Encode(bytes, c);
  // WriteBytes gives back read-ahead first, so the bytes land right after the last character read.
  WriteBytes(bytes.data(), int(bytes.size()));
  return 0;
}

void TTextStream::TakeAscii(std::string& out, bool line) {
  // A UTF-16 unit spans two bytes, so a byte-by-byte ASCII scan would split units.
  if (_encoding != UTF8 && _encoding != LATIN1) return;
  size_t end = ahead_pos_;
  // Line text: 1 ... 127 except CR and LF; whole files: 0 ... 127.
  while (end < ahead_end_ && ahead_[end] < 0x80 &&
         (!line || (ahead_[end] != 0 && ahead_[end] != 10 && ahead_[end] != 13)))
    ++end;
  // Bytes below 0x80 are the same characters in Latin-1 and UTF-8, so they are copied without
  // decoding.
  out.append(reinterpret_cast<const char*>(ahead_.data() + ahead_pos_), end - ahead_pos_);
  ahead_pos_ = end;
}

std::string TTextStream::ReadLine() {
  _FlushRead();
  std::string line;
  for (;;) {
    TakeAscii(line, true);
    const int c = Decode(false);
    if (c <= 0 || c == 10) break;
    // -1 at the end and 0 for NUL both end the line; CR is skipped wherever it appears, so
    // "a\rb\n" reads as "ab".
    if (c != 13) AppendUtf8(line, char32_t(c));
  }
  return line;
}

int TTextStream::WriteLine(const std::string& text) {
  WriteString(text);
  WriteString("\r\n");
  return 1;
}

std::string TTextStream::ReadString(int length) {
  _FlushRead();
  std::string text;
  // Decode(true) raises at the end of the data, so a short result is never returned.
  for (int i = 0; i < length; ++i) AppendUtf8(text, char32_t(Decode(true)));
  return text;
}

int TTextStream::WriteString(const std::string& text) {
  _FlushWrite();
  std::string bytes;
  for (char32_t c : Utf8ToCodepoints(text)) Encode(bytes, int(c));
  WriteBytes(bytes.data(), int(bytes.size()));
  return 0;
}

std::string TTextStream::ReadFile() {
  _FlushRead();
  std::string text;
  for (;;) {
    TakeAscii(text, false);
    const int c = Decode(false);
    if (c < 0) break;
    AppendUtf8(text, char32_t(c));
  }
  return text;
}

// --- Numbers ---

int TTextStream::ReadByte() { return int32_t(uint32_t(ParseInteger(ReadLine()))); }
int TTextStream::ReadShort() { return int32_t(uint32_t(ParseInteger(ReadLine()))); }
int32_t TTextStream::ReadInt() { return int32_t(uint32_t(ParseInteger(ReadLine()))); }
int64_t TTextStream::ReadLong() { return int64_t(ParseInteger(ReadLine())); }
float TTextStream::ReadFloat() { return float(ParseDouble(ReadLine())); }
double TTextStream::ReadDouble() { return ParseDouble(ReadLine()); }

int TTextStream::WriteByte(int value) { return WriteLine(std::to_string(value)), 0; }
int TTextStream::WriteShort(int value) { return WriteLine(std::to_string(value)), 0; }
int TTextStream::WriteInt(int32_t value) { return WriteLine(std::to_string(value)), 0; }
int TTextStream::WriteLong(int64_t value) { return WriteLine(std::to_string(value)), 0; }
// Nine and seventeen significant digits restore a float and a double exactly, and '#' keeps the
// point: 1.0f writes "1.00000000".
int TTextStream::WriteFloat(float value) { return WriteLine(Format("%#.9g", double(value))), 0; }
int TTextStream::WriteDouble(double value) { return WriteLine(Format("%#.17g", value)), 0; }

// --- Bytes as hexadecimal lines ---

int TTextStream::Write(const void* buf, int count) {
  static const char kDigits[] = "0123456789ABCDEF";
  const auto* bytes = static_cast<const uint8_t*>(buf);
  for (int i = 0; i < count; ++i) {
    // Digits go through _WriteByte, whose base WriteByte stores the raw byte rather than the
    // decimal line of this class's WriteByte. 0xA7 writes "A7", high nibble first.
    _WriteByte(kDigits[bytes[i] >> 4]);
    _WriteByte(kDigits[bytes[i] & 15]);
    if (++_bufcount == kHexLineBytes) _FlushWrite();
  }
  return count > 0 ? count : 0;
}

int TTextStream::Read(void* buf, int count) {
  auto* bytes = static_cast<uint8_t*>(buf);
  for (int i = 0; i < count; ++i) {
    // A full line of 32 bytes must be terminated before the next byte; _FlushRead checks the
    // terminator and resets the count.
    if (_bufcount == kHexLineBytes) _FlushRead();
    // _ReadByte is strict, so data ending in the middle of a line raises the stream read error.
    const int high = HexDigitValue(_ReadByte()), low = HexDigitValue(_ReadByte());
    bytes[i] = uint8_t(unsigned(high) * 16 | unsigned(low));
    ++_bufcount;
  }
  return count > 0 ? count : 0;
}

void TTextStream::_FlushWrite() {
  // A count of zero means no hexadecimal line is open, so nothing is written.
  if (_bufcount == 0) return;
  _WriteByte(13);
  _WriteByte(10);
  _bufcount = 0;
}

void TTextStream::_FlushRead() {
  if (_bufcount == 0) return;
  int b = _ReadByte();
  // CR is optional: LF alone also ends the line.
  if (b == 13) b = _ReadByte();
  if (b != 10) throw RuntimeError(kMalformedTerminator);
  _bufcount = 0;
}
