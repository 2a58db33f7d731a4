// Seeds for bmp_fuzz: a small picture of every depth the reader takes, both
// row orders, short and full colour tables.
#include <string>
#include <vector>

#include "tests/fuzz/seed_writer.h"
#include "tests/media/bmp_writer.h"

namespace {

// Rows of `width` pixels at `bits` per pixel, padded to 4 bytes, filled with a
// pattern that uses every colour index the depth allows.
std::vector<std::vector<uint8_t>> Rows(int width, int height, int bits) {
  const size_t bytes = (size_t(width) * bits + 31) / 32 * 4;
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height), std::vector<uint8_t>(bytes));
  for (int y = 0; y < height; ++y)
    for (size_t i = 0; i < bytes; ++i) rows[size_t(y)][i] = uint8_t(i * 37 + size_t(y) * 11);
  return rows;
}

std::vector<uint32_t> Palette(int entries) {
  std::vector<uint32_t> p;
  for (int i = 0; i < entries; ++i) p.push_back(uint32_t(i) * 0x010305u);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  SeedWriter seeds(argc, argv);
  struct Case {
    const char* name;
    int width, height, bits, colours_used, palette;
  };
  const Case cases[] = {
      {"1bit", 13, 3, 1, 0, 2},       {"4bit_odd", 5, 2, 4, 0, 16}, {"4bit_short", 4, 2, 4, 3, 3},
      {"8bit", 6, 3, 8, 0, 256},      {"8bit_few", 3, 2, 8, 4, 4},  {"24bit", 3, 2, 24, 0, 0},
      {"24bit_top", 3, -2, 24, 0, 0}, {"32bit", 4, 3, 32, 0, 0},    {"32bit_top", 2, -2, 32, 0, 0},
  };
  for (const Case& c : cases) {
    BmpSpec b;
    b.width = c.width;
    b.height = c.height;
    b.bits = c.bits;
    b.colours_used = c.colours_used;
    b.palette = Palette(c.palette);
    b.rows = Rows(c.width, c.height < 0 ? -c.height : c.height, c.bits);
    seeds.Write(std::string(c.name) + ".bmp", MakeBmp(b));
  }
  return 0;
}
