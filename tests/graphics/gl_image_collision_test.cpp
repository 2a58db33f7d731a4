// Image collisions against what the OpenGL 2D driver really draws: two images
// drawn red and green with additive blending overlap in a solid pixel exactly
// where the screen shows yellow. Quarter turns and whole-number scales keep
// every edge on a pixel edge, where the rasteriser and the scan conversion
// must agree pixel for pixel.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/graphics/drav2d_gl_fixture.h"

namespace {

using ImageCollisionGL = Drav2DWindow;

// Rows of '#' (opaque white) and '.' (transparent); no mask colour, no filtering.
Ref<TImage> ImageOf(const std::vector<std::string>& rows) {
  const int w = int(rows[0].size()), h = int(rows.size());
  Ref<TPixmap> p = CreatePixmap(w, h, PF_RGBA8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p->WritePixel(x, y, rows[y][x] == '#' ? int(0xFFFFFFFFu) : 0);
  return LoadImage(p, 0);
}

// Whether some pixel of the drawn frame has both red and green.
bool ScreenShowsOverlap() {
  std::vector<unsigned char> rgba(size_t(Drav2DWindow::kWidth) * Drav2DWindow::kHeight * 4);
  glReadPixels(0, 0, Drav2DWindow::kWidth, Drav2DWindow::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  for (size_t i = 0; i < rgba.size(); i += 4)
    if (rgba[i] > 128 && rgba[i + 1] > 128) return true;
  return false;
}

TEST_F(ImageCollisionGL, CollisionsMatchTheDrawnPixels) {
  Ref<TImage> a = ImageOf({"######", "#....#", "#.##.#", "######"});
  Ref<TImage> b = ImageOf({"##..", "#...", "...#"});
  SetImageHandle(a, 3, 2);
  SetImageHandle(b, 1, 1);
  SetOrigin(40, 30);
  SetBlend(BLEND_ADD);
  struct Turn {
    float rot, sx, sy;
  };
  const Turn turns[][2] = {{{0, 1, 1}, {0, 1, 1}},
                           {{90, 2, 1}, {180, 1, 2}},
                           {{270, -2, 2}, {90, 1, -1}},
                           {{180, 3, -1}, {270, 2, 1}}};
  int hits = 0, misses = 0;
  for (const auto& t : turns)
    for (int dy = -9; dy <= 9; dy += 2)
      for (int dx = -10; dx <= 10; ++dx) {
        const int ax = 80, ay = 60, bx = ax + dx, by = ay + dy;
        Cls();
        SetColor(255, 0, 0);
        SetTransform(t[0].rot, t[0].sx, t[0].sy);
        DrawImage(a, float(ax), float(ay));
        SetColor(0, 255, 0);
        SetTransform(t[1].rot, t[1].sx, t[1].sy);
        DrawImage(b, float(bx), float(by));
        SetTransform(0, 1, 1);
        const bool drawn = ScreenShowsOverlap();
        const int hit = ImagesCollide2(a, ax, ay, 0, t[0].rot, t[0].sx, t[0].sy, b, bx, by, 0, t[1].rot,
                                       t[1].sx, t[1].sy);
        ASSERT_EQ(hit, drawn ? 1 : 0) << "turns " << t[0].rot << "/" << t[1].rot << " at " << dx << "," << dy;
        (drawn ? hits : misses)++;
      }
  EXPECT_GT(hits, 50);
  EXPECT_GT(misses, 50);
}

}  // namespace
