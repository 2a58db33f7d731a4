// Encodes JPEG files in memory with libjpeg for the reader tests: colour,
// greyscale or CMYK samples, baseline or progressive.
#pragma once

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdint>
#include <cstdlib>
#include <vector>

struct JpegLayout {
  int width = 1;
  int height = 1;
  int components = 3;  // 1 grey, 3 RGB, 4 CMYK
  int quality = 95;
  bool progressive = false;
  std::vector<uint8_t> samples;  // rows top to bottom, `components` bytes per pixel
};

inline std::vector<uint8_t> MakeJpeg(const JpegLayout& s) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = JDIMENSION(s.width);
  info.image_height = JDIMENSION(s.height);
  info.input_components = s.components;
  info.in_color_space = s.components == 1 ? JCS_GRAYSCALE : s.components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, s.quality, TRUE);
  if (s.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(&s.samples[size_t(info.next_scanline) * s.width * s.components]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

// A smooth picture (gradients compress with small error): channel c of pixel
// (x, y) is (x * 5 + y * 3 + c * 60) mod 256 folded into a triangle wave.
inline std::vector<uint8_t> SmoothSamples(int width, int height, int components) {
  std::vector<uint8_t> s;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) {
        const int v = (x * 5 + y * 3 + c * 60) % 512;
        s.push_back(uint8_t(v < 256 ? v : 511 - v));
      }
    }
  }
  return s;
}
