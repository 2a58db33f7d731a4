// Seeds for png_fuzz: a small picture of every colour type and bit depth,
// palettes with and without transparency, and an interlaced one.
#include <string>
#include <vector>

#include "tests/fuzz/seed_writer.h"
#include "tests/media/png_writer.h"

namespace {

// Samples per pixel for each PNG colour type: truecolour (2) has 3, grey with alpha (4) has 2 and
// truecolour with alpha (6) has 4, while grey (0) and palette (3) fall to 1.
int Channels(int colour_type) {
  switch (colour_type) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}

PngSpec Picture(uint32_t width, uint32_t height, int depth, int colour_type) {
  PngSpec s;
  s.width = width;
  s.height = height;
  s.depth = depth;
  s.colour_type = colour_type;
  // Bits per row are rounded up to whole bytes: width 5 at type 2, depth 16 gives (5*3*16+7)/8 =
  // 30, and width 5 grey at depth 1 gives (5+7)/8 = 1.
  const size_t bytes = (size_t(width) * Channels(colour_type) * depth + 7) / 8;
  for (uint32_t y = 0; y < height; ++y) {
    PngBytes row(bytes);
    for (size_t i = 0; i < bytes; ++i) row[i] = uint8_t(i * 29 + y * 13);
    // Palette indexes stay inside the 16-entry palette.
    if (colour_type == 3 && depth == 8)
      for (uint8_t& b : row) b &= 15;
    s.rows.push_back(row);
  }
  // Sixteen RGB entries make 48 bytes; at depths 1, 2 and 4 an index cannot pass 15, so only depth
  // 8 needs the mask above.
  if (colour_type == 3)
    for (int i = 0; i < 16 * 3; ++i) s.palette.push_back(uint8_t(i * 5));
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  SeedWriter seeds(argc, argv);
  const struct {
    int colour_type;
    std::vector<int> depths;
  } kinds[] = {{0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
  for (const auto& kind : kinds) {
    for (int depth : kind.depths) {
      const std::string name = "type" + std::to_string(kind.colour_type) + "_depth" + std::to_string(depth);
      seeds.Write(name + ".png", MakePng(Picture(5, 3, depth, kind.colour_type)));
    }
  }
  PngSpec palette_alpha = Picture(4, 2, 8, 3);
  palette_alpha.trns = {0, 64, 128};
  seeds.Write("palette_trns.png", MakePng(palette_alpha));
  PngSpec grey_key = Picture(4, 2, 8, 0);
  // At depth 8 the grey key 29 really occurs: row 0 reads 0, 29, 58, 87.
  grey_key.trns = {0, 29};
  seeds.Write("grey_trns.png", MakePng(grey_key));
  PngSpec rgb_key = Picture(4, 2, 16, 2);
  rgb_key.trns = {0, 1, 0, 2, 0, 3};
  seeds.Write("rgb16_trns.png", MakePng(rgb_key));

  PngSpec interlaced;
  interlaced.width = 9;
  interlaced.height = 7;
  interlaced.colour_type = 6;
  interlaced.interlaced = true;
  interlaced.bytes_per_pixel = 4;
  // The whole picture goes in as one block of 9*7*4 = 252 bytes rather than row by row; a 9x7
  // picture leaves partly filled 8x8 interlace tiles.
  PngBytes picture(size_t(9 * 7 * 4));
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i * 7);
  interlaced.rows = {picture};
  seeds.Write("interlaced_rgba.png", MakePng(interlaced));
  return 0;
}
