// Seeds for anim_image_fuzz: a few cell choices in front of a small PNG made
// by the project's own PNG writer.
#include <cstdio>
#include <string>

#include "media/bank.h"
#include "media/media_module.h"
#include "media/png_loader.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  InitMedia();
  Ref<TPixmap> picture = CreatePixmap(16, 8, PF_RGB888);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) picture->WritePixel(x, y, (x + y) % 3 ? int(0xFFFF00FFu) : int(0xFF20A040u));
  const std::string png_path = std::string(argv[1]) + "/anim_image_picture.png";
  // Written to a file only to be read back whole below, then removed so the folder keeps just the
  // seeds.
  if (!SavePixmapPNG(picture, png_path)) return 1;
  FILE* in = std::fopen(png_path.c_str(), "rb");
  if (!in) return 1;
  std::string png;
  for (int c; (c = std::fgetc(in)) != EOF;) png.push_back(char(c));
  std::fclose(in);
  std::remove(png_path.c_str());
  // Header bytes as anim_image_fuzz reads them: cell width, cell height, first cell, count; on the
  // 16 by 8 picture {4, 4, 0, 8} asks for all eight 4 by 4 cells.
  const unsigned char cells[][4] = {{4, 4, 0, 8}, {8, 8, 1, 1}, {16, 8, 0, 1}, {0, 4, 0, 1}};
  int n = 0;
  for (const auto& c : cells) {
    const std::string path = std::string(argv[1]) + "/anim_image_" + std::to_string(n++);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 1;
    std::fwrite(c, 1, 4, f);
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
  }
  return 0;
}
