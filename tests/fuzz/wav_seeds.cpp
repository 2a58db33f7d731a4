// Seeds for wav_fuzz: every sample format the reader takes, a longer format
// chunk, chunks before and after the data, an odd chunk with its pad byte.
#include <string>

#include "tests/audio/wav_fixture.h"
#include "tests/fuzz/seed_writer.h"

using namespace std::string_literals;

int main(int argc, char** argv) {
  SeedWriter seeds(argc, argv);
  const std::string frames = wav::Samples16({0, 1000, -1000, 32767, -32768, 7, -7, 12345});
  seeds.Write("mono8.wav", wav::Riff(wav::Fmt(1, 8000, 8) + wav::Chunk("data", "\x00\x80\xFF\x10\x20"s)));
  seeds.Write("stereo8.wav", wav::Riff(wav::Fmt(2, 11025, 8) + wav::Chunk("data", "\x00\xFF\x80\x80"s)));
  seeds.Write("mono16.wav", wav::Riff(wav::Fmt(1, 22050, 16) + wav::Chunk("data", frames)));
  seeds.Write("stereo16.wav", wav::Riff(wav::Fmt(2, 44100, 16) + wav::Chunk("data", frames)));
  seeds.Write("fmt18.wav",
              wav::Riff(wav::Fmt(2, 44100, 16, 1, std::string(2, '\0')) + wav::Chunk("data", frames)));
  seeds.Write("chunks_around.wav", wav::Riff(wav::Fmt(1, 44100, 16) + wav::Chunk("fact", wav::Le32(4)) +
                                             wav::Chunk("LIST", "INFOodd") + wav::Chunk("data", frames) +
                                             wav::Chunk("cue ", "1234")));
  seeds.Write("partial_frame.wav", wav::Riff(wav::Fmt(2, 44100, 16) + wav::Chunk("data", frames + "\x01")));
  return 0;
}
