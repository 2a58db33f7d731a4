/*
 * Wraps two pipe descriptors as a stream with a fixed line buffer. ReadLine fills readbuffer
 * without blocking and cuts lines from it through TakeLine. Read and ReadPipe drain that buffer
 * before touching the descriptor, and ReadAvail counts both sources.
 */
#include "process/pipe_stream.h"

#include <errno.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/text.h"

namespace {

void CloseHandle(int& fd) {
  // Resetting to kNoHandle makes a second Close do nothing, such as the destructor's call after an
  // explicit one.
  if (fd != TPipeStream::kNoHandle) close(fd);
  fd = TPipeStream::kNoHandle;
}

}  // namespace

Ref<TPipeStream> TPipeStream::Create(int readhandle, int writehandle) {
  Ref<TPipeStream> stream(new TPipeStream);
  stream->readhandle = readhandle;
  stream->writehandle = writehandle;
  return stream;
}

TPipeStream::~TPipeStream() { Close(); }

int TPipeStream::Close() {
  CloseHandle(readhandle);
  CloseHandle(writehandle);
  return 0;
}

int TPipeStream::Read(void* buf, int count) {
  if (count <= 0) return 0;
  if (bufferpos > 0) {
    const int n = std::min(count, bufferpos);
    std::memcpy(buf, readbuffer.data(), n);
    // Shifts the rest to the front, so that bufferpos stays the count of pending bytes from index
    // 0.
    std::memmove(readbuffer.data(), readbuffer.data() + n, bufferpos - n);
    bufferpos -= n;
    return n;
  }
  if (readhandle == kNoHandle) return 0;
  ssize_t n;
  do {
    n = read(readhandle, buf, size_t(count));
  } while (n < 0 && errno == EINTR);
  // End of data and errors both give 0.
  return n > 0 ? int(n) : 0;
}

int TPipeStream::Write(const void* buf, int count) {
  if (count <= 0 || writehandle == kNoHandle) return 0;
  ssize_t n;
  do {
    n = write(writehandle, buf, size_t(count));
  } while (n < 0 && errno == EINTR);
  return n > 0 ? int(n) : 0;
}

int TPipeStream::PipeAvail() const {
  int n = 0;
  if (readhandle == kNoHandle || ioctl(readhandle, FIONREAD, &n) != 0) return 0;
  return std::max(n, 0);
}

int TPipeStream::ReadAvail() { return bufferpos + PipeAvail(); }

std::vector<unsigned char> TPipeStream::ReadPipe() {
  std::vector<unsigned char> bytes(static_cast<size_t>(ReadAvail()));
  // The bytes are there already, so none of these reads blocks.
  size_t done = 0;
  while (done < bytes.size()) {
    const int n = Read(bytes.data() + done, int(bytes.size() - done));
    // Stops early if the pipe held fewer bytes than reported, and the vector is then trimmed to
    // what was read.
    if (n <= 0) break;
    done += size_t(n);
  }
  bytes.resize(done);
  return bytes;
}

std::string TPipeStream::TakeLine(int length, int consumed) {
  int start = 0;
  if (length > 0 && readbuffer[0] == 13) start = 1;
  // One CR is dropped at each end. For a buffer "ab\r\ncd", ReadLine calls TakeLine(3, 4); the
  // trailing CR cuts the length to 2, the line is "ab" and "cd" is left.
  if (length > start && readbuffer[length - 1] == 13) --length;
  const std::string bytes(reinterpret_cast<const char*>(readbuffer.data()) + start,
                          size_t(std::max(length - start, 0)));
  std::memmove(readbuffer.data(), readbuffer.data() + consumed, size_t(bufferpos - consumed));
  bufferpos -= consumed;
  // The bytes are taken as Latin-1.
  return Latin1ToUtf8(bytes);
}

std::string TPipeStream::ReadLine() {
  // Reading no more than FIONREAD reports and no more than the free space keeps read from blocking
  // and from overflowing readbuffer.
  const int n = std::min(PipeAvail(), kBufferSize - bufferpos);
  if (n > 0 && readhandle != kNoHandle) {
    ssize_t got;
    do {
      got = read(readhandle, readbuffer.data() + bufferpos, size_t(n));
    } while (got < 0 && errno == EINTR);
    if (got > 0) bufferpos += int(got);
  }
  const auto* begin = readbuffer.data();
  const auto* lf = std::find(begin, begin + bufferpos, 10);
  if (lf != begin + bufferpos) {
    const int i = int(lf - begin);
    return TakeLine(i, i + 1);
  }
  // A full buffer with no line feed is handed out whole so that space frees up.
  if (bufferpos == kBufferSize) return TakeLine(kBufferSize, kBufferSize);
  return "";
}
