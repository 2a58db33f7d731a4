// Seeds for ogg_fuzz: short Ogg Vorbis files, mono and stereo at two rates, a
// chained file and a three-channel one (which the reader declines).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/audio/ogg_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out << bytes;
    if (!out) {
      std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name.c_str());
      std::exit(1);
    }
  };
  using oggtest::EncodeOgg;
  using oggtest::Tone;
  write("mono_22050.ogg", EncodeOgg(Tone(2000, 1, 22050), 1, 22050, {.quality = 0.0f}));
  write("stereo_44100.ogg", EncodeOgg(Tone(3000, 2, 44100), 2, 44100, {.quality = 0.0f}));
  write("chained.ogg", EncodeOgg(Tone(1000, 1, 22050), 1, 22050, {.serial = 3, .quality = 0.0f}) +
                           EncodeOgg(Tone(1000, 2, 44100), 2, 44100, {.serial = 4, .quality = 0.0f}));
  write("three_channels.ogg", EncodeOgg(Tone(1000, 3, 22050), 3, 22050, {.quality = 0.0f}));
  return 0;
}
