// A stream over the descriptors of a pipe, with a line reader for polling.
//
// ReadLine never blocks: it takes what the pipe holds now into `readbuffer`
// and hands out one complete line (LF-terminated, CR LF accepted) when there
// is one, else "". A buffer filled to the brim without a line feed is handed
// out as a line of its own, so a long line arrives in pieces rather than
// stopping the reader for good. Read serves bytes that ReadLine buffered before
// it reads the pipe again, so the two can be mixed without losing order.
//
// A descriptor of -1 means none (0 is a valid descriptor: a program started
// with its standard input closed gets pipes there). Close, or destroying the
// stream, closes both descriptors.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "media/stream.h"

class TPipeStream : public TStream {
 public:
  static constexpr int kNoHandle = -1;
  static constexpr int kBufferSize = 4096;

  std::array<unsigned char, kBufferSize> readbuffer{};
  int bufferpos = 0;
  int readhandle = kNoHandle;
  int writehandle = kNoHandle;

  // Takes ownership of the descriptors (kNoHandle for none).
  static Ref<TPipeStream> Create(int readhandle, int writehandle);
  ~TPipeStream() override;

  int Close() override;
  // Buffered bytes first; otherwise one read of the pipe, which blocks until
  // some bytes arrive or the writer closes its end. 0 at the end or on failure.
  int Read(void* buf, int count) override;
  // One write; 0 on failure (the reader has gone, no descriptor).
  int Write(const void* buf, int count) override;
  int Flush() override { return 0; }
  std::string ReadLine() override;

  // Bytes that can be read now without blocking (buffered ones included).
  int ReadAvail();
  // Every byte available now; empty when none.
  std::vector<unsigned char> ReadPipe();

 private:
  // Bytes waiting in the pipe itself.
  int PipeAvail() const;
  // Hands out the first `length` buffered bytes as a line and drops `consumed`.
  std::string TakeLine(int length, int consumed);
};
