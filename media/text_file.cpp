/*
 * Reads and writes whole text files through the stream factories. LoadText peeks at up to three
 * leading bytes to find a byte-order mark, then either hands the stream to a TTextStream of that
 * encoding or treats every byte, the peeked ones included, as Latin-1. SaveText writes plain
 * Latin-1 bytes through SaveString when the text allows it, and otherwise writes an FF FE mark
 * followed by UTF-16 little-endian, so that LoadText's mark test picks the same encoding back.
 */
#include "media/text_file.h"

#include <algorithm>
#include <climits>

#include "core/text.h"
#include "media/stream_exception.h"
#include "media/stream_helpers.h"
#include "media/text_stream.h"

namespace {

// Up to `count` bytes, fewer when the data ends first.
int ReadSome(TStream& s, unsigned char* buf, int count) {
  int got = 0;
  // Read may return fewer bytes than asked, so the loop keeps asking until count is reached or a
  // call returns 0 or less.
  while (got < count) {
    const int n = s.Read(buf + got, count - got);
    if (n <= 0) break;
    got += n;
  }
  return got;
}

int MarkedEncoding(TStream& s, unsigned char* head, int* got) {
  *got = ReadSome(s, head, 2);
  if (*got < 2) return 0;
  if (head[0] == 0xFE && head[1] == 0xFF) return TTextStream::UTF16BE;
  if (head[0] == 0xFF && head[1] == 0xFE) return TTextStream::UTF16LE;
  // Only EF BB needs a third byte, so any other start consumes at most two bytes before the
  // Latin-1 fallback.
  if (head[0] == 0xEF && head[1] == 0xBB) {
    *got += ReadSome(s, head + 2, 1);
    if (*got == 3 && head[2] == 0xBF) return TTextStream::UTF8;
  }
  return 0;
}

bool StartsWithMark(const std::string& latin1) {
  return latin1.starts_with("\xFE\xFF") || latin1.starts_with("\xFF\xFE") ||
         latin1.starts_with("\xEF\xBB\xBF");
}

}  // namespace

std::string LoadText(const StreamLocation& url) {
  Ref<TStream> stream = ReadStream(url);
  if (!stream) throw TStreamReadException();
  unsigned char head[3];
  int got = 0;
  if (const int encoding = MarkedEncoding(*stream, head, &got)) {
    Ref<TTextStream> text = TTextStream::Create(stream, encoding);
    std::string result = text->ReadFile();
    text->Close();
    return result;
  }
  // The peeked bytes are not a mark here, so they start the Latin-1 text; EF BB 41, for example,
  // gives three characters.
  std::string bytes(reinterpret_cast<const char*>(head), size_t(got));
  size_t used = bytes.size();
  // The buffer doubles each time it fills (1024, 2048, ...), and each Read is capped at INT_MAX
  // because Read takes an int count.
  bytes.resize(1024);
  for (int n;
       (n = stream->Read(bytes.data() + used, int(std::min<size_t>(bytes.size() - used, INT_MAX)))) > 0;) {
    used += size_t(n);
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
  }
  bytes.resize(used);
  stream->Close();
  return Latin1ToUtf8(bytes);
}

int SaveText(const std::string& text, const StreamLocation& url) {
  bool wide = false;
  for (char32_t c : Utf8ToCodepoints(text)) wide = wide || c > 255;
  // Latin-1 bytes that begin with FF FE or a similar mark would be taken as a mark by LoadText, so
  // such text is written as UTF-16 as well.
  if (!wide && !StartsWithMark(Utf8ToLatin1(text))) {
    SaveString(text, url);
    return 1;
  }
  Ref<TStream> stream = WriteStream(url);
  if (!stream) throw TStreamWriteException();
  static const unsigned char kMark[2] = {0xFF, 0xFE};
  stream->WriteBytes(kMark, 2);
  Ref<TTextStream> out = TTextStream::Create(stream, TTextStream::UTF16LE);
  out->WriteString(text);
  out->Close();
  return 1;
}
