// Writes a few small valid TGA files into the folder given as argv[1].
#include <fstream>
#include <string>

#include "tests/media/tga_writer.h"

namespace {
void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = argv[1];
  TgaLayout t;
  t.width = 2, t.height = 2, t.bits = 24, t.data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  Save(dir + "/plain24.tga", MakeTga(t));
  // t keeps its earlier fields, so height stays 2: packet 0x83 repeats one 4-byte pixel four
  // times, and 0x03 gives four literal pixels, filling 4x2.
  t.type = 10, t.width = 4, t.bits = 32;
  t.data = {0x83, 1, 2, 3, 4, 0x03, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  Save(dir + "/rle32.tga", MakeTga(t));
  // In a single row, 0x81 repeats pixel 1F 80 twice and 0x00 adds the one literal pixel 00 7C,
  // which makes three pixels.
  t.type = 10, t.width = 3, t.height = 1, t.bits = 16, t.data = {0x81, 0x1F, 0x80, 0x00, 0x00, 0x7C};
  Save(dir + "/rle16.tga", MakeTga(t));
  const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 128};
  Save(dir + "/plain32.tga", MakeTga32(2, 1, rgba));
  return 0;
}
