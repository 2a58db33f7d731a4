// Builds TGA files in memory for the reader tests: the 18-byte header, an
// optional image id and the pixel data exactly as given (raw rows or packets).
#pragma once

#include <cstdint>
#include <vector>

struct TgaLayout {
  int colour_map_type = 0;
  int type = 2;
  int width = 1;
  int height = 1;
  int bits = 24;
  int descriptor = 0;  // 0x20: top-left origin
  std::vector<uint8_t> id;
  std::vector<uint8_t> data;  // pixels or packets, in file order
};

inline std::vector<uint8_t> MakeTga(const TgaLayout& t) {
  std::vector<uint8_t> out = {
      uint8_t(t.id.size()), uint8_t(t.colour_map_type), uint8_t(t.type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  auto u16 = [&](int v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  u16(t.width);
  u16(t.height);
  out.push_back(uint8_t(t.bits));
  out.push_back(uint8_t(t.descriptor));
  out.insert(out.end(), t.id.begin(), t.id.end());
  out.insert(out.end(), t.data.begin(), t.data.end());
  return out;
}

// An uncompressed 32-bit picture from RGBA rows given top to bottom, stored
// bottom row first as B, G, R, A.
inline std::vector<uint8_t> MakeTga32(int width, int height, const uint8_t* rgba) {
  TgaLayout t;
  t.width = width, t.height = height, t.bits = 32, t.descriptor = 8;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = rgba + (size_t(y) * width + x) * 4;
      t.data.insert(t.data.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  return MakeTga(t);
}
