// The Ogg Vorbis reader on files written here with libvorbisenc.
#include "audio/ogg_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "audio/audio_module.h"
#include "media/media_module.h"
#include "media/ram_stream.h"
#include "media/resources.h"
#include "tests/audio/ogg_fixture.h"
#include "tests/audio/wav_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using oggtest::EncodeOgg;
using oggtest::EncodeOptions;
using oggtest::SnrDb;
using oggtest::Tone;

// Vorbis at quality 0.4 keeps these sines above this; a decoder that swapped
// channels or shifted frames by one would fall far below it (about 12 dB).
constexpr double kMinSnrDb = 20;

struct OggLoader : ::testing::Test {
  void SetUp() override {
    InitMedia();
    InitOggAudioLoader();
    InitWavAudioLoader();
  }

  Ref<TAudioSample> LoadFile(const std::string& bytes) {
    const std::string path = dir.File("sound.ogg");
    std::ofstream(path, std::ios::binary) << bytes;
    return LoadAudioSample(path);
  }

  // Straight to an Ogg reader, past the rest of the chain. The reader joins
  // the head of the chain (for the run) when first made.
  static Ref<TAudioSample> Decode(const std::string& bytes) {
    static TAudioSampleLoaderOGG* reader = new TAudioSampleLoaderOGG();
    Ref<TStream> stream = CreateRamStream(bytes.data(), int(bytes.size()));
    return reader->LoadAudioSample(stream);
  }

  TempDir dir;
};

TEST_F(OggLoader, DecodesMonoAndStereoAtBothRates) {
  struct Case {
    int channels, rate, frames, format;
  };
  for (const Case& c : {Case{1, 22050, 22050, 2}, Case{2, 22050, 11025, 5}, Case{1, 44100, 30000, 2},
                        Case{2, 44100, 44100, 5}}) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate);
    const std::vector<int16_t> pcm = Tone(c.frames, c.channels, c.rate);
    Ref<TAudioSample> s = LoadFile(EncodeOgg(pcm, c.channels, c.rate));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->format, c.format);
    EXPECT_EQ(s->length, c.frames);
    EXPECT_EQ(s->hertz, c.rate);
    EXPECT_EQ(s->capacity, c.frames * BytesPerSample[c.format]);
    const auto* decoded = reinterpret_cast<const int16_t*>(s->samples);
    for (int ch = 0; ch < c.channels; ++ch) EXPECT_GT(SnrDb(decoded, pcm, c.channels, ch), kMinSnrDb) << ch;
  }
}

TEST_F(OggLoader, ChainedFileGivesItsFirstBitstreamOnly) {
  const std::vector<int16_t> first = Tone(5000, 1, 22050, 300);
  const std::string file = EncodeOgg(first, 1, 22050, {.serial = 7}) +
                           EncodeOgg(Tone(20000, 2, 44100, 900), 2, 44100, {.serial = 8});
  Ref<TAudioSample> s = LoadFile(file);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->format, 2);
  EXPECT_EQ(s->length, 5000);
  EXPECT_EQ(s->hertz, 22050);
  EXPECT_GT(SnrDb(reinterpret_cast<const int16_t*>(s->samples), first, 1, 0), kMinSnrDb);
}

TEST_F(OggLoader, LoadsFromEmbeddedResourceAndFromAnOffset) {
  static const std::string file = EncodeOgg(Tone(4410, 2, 44100), 2, 44100);
  RegisterResource("ogg_loader_test.ogg", file.data(), int(file.size()));
  Ref<TAudioSample> s = LoadAudioSample("incbin::ogg_loader_test.ogg");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->length, 4410);

  // An open stream is read from where it stands.
  const std::string prefixed = "abcde" + file;
  Ref<TRamStream> stream = CreateRamStream(prefixed.data(), int(prefixed.size()));
  stream->Seek(5);
  s = LoadAudioSample(Ref<TStream>(stream));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->length, 4410);
}

TEST_F(OggLoader, OtherDataIsDeclinedAndGoesOnDownTheChain) {
  const std::string wav =
      wav::Riff(wav::Fmt(2, 44100, 16) + wav::Chunk("data", wav::Samples16({1, 2, 3, 4})));
  const std::string ogg = EncodeOgg(Tone(1000, 1, 22050), 1, 22050);
  for (const std::string& bytes : {wav, std::string(), std::string("OggS"), std::string(5000, '\0'),
                                   ogg.substr(0, 40), "RIFF" + ogg.substr(4)}) {
    EXPECT_FALSE(Decode(bytes)) << bytes.size();
  }

  // The Ogg reader Decode put at the head of the chain declines the WAV file,
  // which the WAV reader behind it then reads.
  ASSERT_TRUE(dynamic_cast<TAudioSampleLoaderOGG*>(AudioSampleLoaders()));
  Ref<TAudioSample> s = LoadFile(wav);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->format, 5);
  EXPECT_EQ(s->length, 2);
}

TEST_F(OggLoader, MoreThanTwoChannelsAreDeclined) {
  const std::string file = EncodeOgg(Tone(2000, 3, 22050), 3, 22050);
  ASSERT_FALSE(file.empty());
  EXPECT_FALSE(Decode(file));
  EXPECT_FALSE(LoadFile(file));
}

TEST_F(OggLoader, FramesClaimedBeyondTheDataGiveNull) {
  // The last page promises more frames than its packets decode to: decoding
  // reaches the end of the data first. Also a promise no stream of this size
  // could keep, which must fail before anything is allocated for it.
  // (The file spans several pages, so the first page does not carry the
  // promise.)
  const std::vector<int16_t> pcm = Tone(60000, 2, 44100);
  ASSERT_TRUE(Decode(EncodeOgg(pcm, 2, 44100)));
  for (int64_t bonus : {int64_t{5000}, int64_t{1} << 31, int64_t{1} << 40}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Decode(EncodeOgg(pcm, 2, 44100, {.granule_bonus = bonus}))) << bonus;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << bonus;
  }
}

TEST_F(OggLoader, TruncatedFilesGiveNullWithoutHanging) {
  // Cut at many points, in the headers, between pages and inside them. A cut
  // between pages would decode cleanly to fewer frames: the missing
  // end-of-stream page tells.
  const std::string file = EncodeOgg(Tone(20000, 2, 44100), 2, 44100);
  ASSERT_TRUE(Decode(file));
  const auto start = std::chrono::steady_clock::now();
  for (size_t cut = 0; cut < file.size(); cut += cut < 300 ? 7 : file.size() / 80) {
    EXPECT_FALSE(Decode(file.substr(0, cut))) << cut;
  }
  // Every page boundary: "OggS" starts each page.
  for (size_t at = file.find("OggS", 1); at != std::string::npos; at = file.find("OggS", at + 1)) {
    EXPECT_FALSE(Decode(file.substr(0, at))) << at;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST_F(OggLoader, EmptyStreamLoads) {
  Ref<TAudioSample> s = Decode(EncodeOgg({}, 1, 22050));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->length, 0);
}

TEST_F(OggLoader, DecodeErrorPartWayGivesNull) {
  // A damaged byte in the middle of the audio pages: the page fails its
  // checksum and the library reports a hole in the data.
  std::string file = EncodeOgg(Tone(20000, 1, 22050), 1, 22050);
  file[file.size() / 2] = char(file[file.size() / 2] ^ 0x55);
  EXPECT_FALSE(Decode(file));
}

TEST_F(OggLoader, DecoderEntryPoints) {
  const std::string file = EncodeOgg(Tone(3000, 2, 22050), 2, 22050);
  Ref<TStream> stream = CreateRamStream(file.data(), int(file.size()));
  int64_t frames = 0;
  int channels = 0, rate = 0;
  OggDecoder* d =
      Decode_Ogg(stream, OggStreamRead, OggStreamSeek, OggStreamClose, OggStreamTell, frames, channels, rate);
  ASSERT_TRUE(d);
  EXPECT_EQ(frames, 3000);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(rate, 22050);
  std::vector<uint8_t> buffer(3000 * 4 + 4);
  EXPECT_EQ(Read_Ogg(d, buffer.data(), 3000 * 4), 0);
  // Nothing is left for more bytes: the end of the data is an error, at once.
  EXPECT_EQ(Read_Ogg(d, buffer.data(), 4), -2);
  EXPECT_EQ(Read_Ogg(d, nullptr, 0), 0);

  Ref<TStream> wav = CreateRamStream("RIFF....", 8);
  frames = 0;
  EXPECT_FALSE(
      Decode_Ogg(wav, OggStreamRead, OggStreamSeek, OggStreamClose, OggStreamTell, frames, channels, rate));
  EXPECT_EQ(frames, -1);
}

TEST_F(OggLoader, SeekCallbackKeepsTheWholeOffset) {
  // The reader was handed the stream at byte 10: offsets count from there.
  const std::string bytes(110, 'x');
  Ref<TStream> stream = CreateRamStream(bytes.data(), int(bytes.size()));
  stream->Seek(10);
  OggSource source{stream, 10};
  struct Case {
    int64_t offset;
    int whence, result, pos;
  };
  const Case cases[] = {
      {10, SEEK_SET, 0, 10},  {5, SEEK_CUR, 0, 15},
      {-20, SEEK_END, 0, 80}, {(int64_t{1} << 32) + 3, SEEK_SET, -1, 80},  // not byte 3
      {-1, SEEK_SET, -1, 80}, {101, SEEK_SET, -1, 100},                    // the stream stops at its end
      {0, 7, -1, 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OggStreamSeek(&source, c.offset, c.whence), c.result) << c.offset << " " << c.whence;
    EXPECT_EQ(OggStreamTell(&source), c.pos) << c.offset << " " << c.whence;
  }
  char buf[8];
  EXPECT_EQ(OggStreamRead(buf, 4, 2, &source), 0u);
  stream->Seek(105);
  EXPECT_EQ(OggStreamRead(buf, 2, 4, &source), 2u);  // 5 bytes: two whole items
}

}  // namespace
