// Seeds for stream_location_fuzz: locations of every kind the factories know,
// nested, in other cases, and a few that must fail.
#include <string>

#include "tests/fuzz/seed_writer.h"

int main(int argc, char** argv) {
  SeedWriter seeds(argc, argv);
  const char* locations[] = {
      "incbin::pic.bmp",
      "INCBIN::pic.png",
      "incbin::snd.wav",
      "incbin::text",
      "incbin::",
      "littleendian::incbin::snd.wav",
      "bigendian::incbin::text",
      "BigEndian::littleendian::incbin::pic.png",
      "file.bin",
      "littleendian::file.bin",
      "nosuchproto::file.bin",
      "incbin::PIC.BMP",
      "::",
      "incbin:::pic.bmp",
  };
  int n = 0;
  for (const char* location : locations) seeds.Write("location" + std::to_string(n++), std::string(location));
  return 0;
}
