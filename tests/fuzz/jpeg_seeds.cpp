// Writes a few small valid JPEG files into the folder given as argv[1].
#include <fstream>
#include <string>

#include "tests/media/jpeg_writer.h"

namespace {
void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// All seeds share one 19 by 11 size at quality 80, which leaves partial 8 by 8 blocks on both
// edges (19 = 2 × 8 + 3); only the component count and scan order vary.
JpegLayout Layout(int components, bool progressive) {
  JpegLayout s;
  s.width = 19, s.height = 11, s.components = components, s.progressive = progressive, s.quality = 80;
  s.samples = SmoothSamples(s.width, s.height, components);
  return s;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = argv[1];
  Save(dir + "/baseline.jpg", MakeJpeg(Layout(3, false)));
  Save(dir + "/progressive.jpg", MakeJpeg(Layout(3, true)));
  // One component gives the grey seed, four the CMYK one.
  Save(dir + "/grey.jpg", MakeJpeg(Layout(1, false)));
  Save(dir + "/cmyk.jpg", MakeJpeg(Layout(4, false)));
  return 0;
}
