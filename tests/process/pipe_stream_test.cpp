/*
 * Exercises TPipeStream over a real pipe. In each fixture test the stream owns the read end, and
 * the test writes the other end with Send, so bytes arrive exactly as the test shapes them.
 * ReadLine hands out complete lines and keeps a partial one in the buffer, and the tests check its
 * fill level through bufferpos. Read, ReadAvail and ReadPipe serve buffered bytes before reading
 * the descriptor. Two standalone tests build their own pipes: one covers a write end whose reader
 * has gone, the other uses descriptor 0 as a real end.
 */
#include "process/pipe_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "core/core_module.h"
#include "media/stream_exception.h"

namespace {

// A pipe whose read end belongs to a TPipeStream; the test writes the other end.
class PipeStreamTest : public ::testing::Test {
 protected:
  // The stream gets only the read end and kNoHandle for writing. The write end stays with the test
  // in writer until TearDown closes it.
  void SetUp() override {
    InitCore();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    stream = TPipeStream::Create(fds[0], TPipeStream::kNoHandle);
    writer = fds[1];
  }
  void TearDown() override {
    // A test that closes writer itself sets it to -1, so TearDown does not close it a second time.
    if (writer >= 0) close(writer);
  }
  void Send(const std::string& bytes) {
    // A short write fails the test, so every byte sent is in the pipe before the next read.
    ASSERT_EQ(write(writer, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }

  Ref<TPipeStream> stream;
  int writer = -1;
};

TEST_F(PipeStreamTest, TwoLinesInOneWriteComeOneAtATime) {
  Send("one\ntwo\n");
  EXPECT_EQ(stream->ReadLine(), "one");
  EXPECT_EQ(stream->ReadLine(), "two");
  // Nothing is buffered or waiting in the pipe, so ReadLine returns "" instead of blocking.
  EXPECT_EQ(stream->ReadLine(), "");
}

TEST_F(PipeStreamTest, CarriageReturnsAroundTheLineAreDropped) {
  struct Case {
    const char* bytes;
    const char* line;
  };
  const Case cases[] = {
      {"a\r\n", "a"}, {"\rb\n", "b"}, {"\r\n", ""}, {"c\rd\n", "c\rd"}, {"\n", ""},
  };
  for (const Case& c : cases) {
    Send(c.bytes);
    EXPECT_EQ(stream->ReadLine(), c.line) << c.bytes;
    // After each whole line the buffer is empty again, so leftovers from one case cannot leak into
    // the next.
    EXPECT_EQ(stream->bufferpos, 0) << c.bytes;
  }
}

TEST_F(PipeStreamTest, PartialLineWaitsForItsEnd) {
  Send("hal");
  EXPECT_EQ(stream->ReadLine(), "");
  // The three bytes stay buffered and are handed out only once the newline arrives.
  EXPECT_EQ(stream->bufferpos, 3);
  Send("f\n");
  EXPECT_EQ(stream->ReadLine(), "half");
}

TEST_F(PipeStreamTest, BytesBecomeCharactersOneEach) {
  Send("\xe9t\xe9\n");
  // Each high byte is read as one character, and the line comes back UTF-8 encoded with two bytes
  // for each such character.
  EXPECT_EQ(stream->ReadLine(), "\xc3\xa9t\xc3\xa9");
}

TEST_F(PipeStreamTest, FullBufferWithoutLineEndIsHandedOutAsALine) {
  Send(std::string(5000, 'x') + "\nafter\n");
  // 5000 bytes overfill the buffer. The first kBufferSize bytes come out as one line, and the rest
  // up to the newline come out as the next.
  EXPECT_EQ(stream->ReadLine(), std::string(TPipeStream::kBufferSize, 'x'));
  EXPECT_EQ(stream->ReadLine(), std::string(5000 - TPipeStream::kBufferSize, 'x'));
  EXPECT_EQ(stream->ReadLine(), "after");
  EXPECT_EQ(stream->ReadLine(), "");
}

TEST_F(PipeStreamTest, ReadServesBufferedBytesFirst) {
  Send("line\nrest");
  EXPECT_EQ(stream->ReadLine(), "line");
  // After "line" the four bytes of "rest" remain buffered. Once "+more" is in the pipe, ReadAvail
  // counts 4 + 5 = 9.
  EXPECT_EQ(stream->ReadAvail(), 4);
  Send("+more");
  EXPECT_EQ(stream->ReadAvail(), 9);
  const std::vector<unsigned char> bytes = stream->ReadPipe();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "rest+more");
  EXPECT_EQ(stream->ReadAvail(), 0);
  EXPECT_TRUE(stream->ReadPipe().empty());
}

TEST_F(PipeStreamTest, ReadReturnsWhatArrivedAndZeroAtTheEnd) {
  Send("abc");
  char buf[16];
  EXPECT_EQ(stream->Read(buf, sizeof buf), 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
  close(writer);
  writer = -1;
  EXPECT_EQ(stream->Read(buf, sizeof buf), 0);
  // The write end is closed and no bytes are left, so ReadInt throws instead of returning a value.
  EXPECT_THROW(stream->ReadInt(), TStreamReadException);
}

TEST_F(PipeStreamTest, ClosedStreamReadsAndWritesNothing) {
  stream->Close();
  EXPECT_EQ(stream->readhandle, TPipeStream::kNoHandle);
  EXPECT_EQ(stream->writehandle, TPipeStream::kNoHandle);
  char buf[4] = {};
  EXPECT_EQ(stream->Read(buf, 4), 0);
  EXPECT_EQ(stream->Write(buf, 4), 0);
  EXPECT_EQ(stream->ReadLine(), "");
  EXPECT_EQ(stream->ReadAvail(), 0);
  // Closing an already closed stream also returns 0.
  EXPECT_EQ(stream->Close(), 0);
}

TEST(PipeStream, WriteToAPipeWhoseReaderHasGoneFails) {
  InitCore();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  Ref<TPipeStream> stream = TPipeStream::Create(TPipeStream::kNoHandle, fds[1]);
  // The read end is closed, so no byte can be written, and both Write and WriteLine report 0.
  EXPECT_EQ(stream->Write("x", 1), 0);
  EXPECT_EQ(stream->WriteLine("x"), 0);
}

// Descriptor 0 is an ordinary descriptor, not "none".
TEST(PipeStream, DescriptorZeroIsAValidEnd) {
  const int saved = dup(0);
  ASSERT_GE(saved, 0);
  close(0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // With 0 closed, pipe hands out the lowest free descriptor, 0, as the read end.
  ASSERT_EQ(fds[0], 0);
  {
    Ref<TPipeStream> stream = TPipeStream::Create(fds[0], fds[1]);
    EXPECT_EQ(stream->Write("zero\n", 5), 5);
    EXPECT_EQ(stream->ReadLine(), "zero");
  }
  // Destroying the stream closed descriptor 0.
  EXPECT_EQ(fcntl(0, F_GETFD), -1);
  // Put the saved standard input back on descriptor 0.
  ASSERT_EQ(dup2(saved, 0), 0);
  close(saved);
}

}  // namespace
