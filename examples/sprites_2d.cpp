// 2D drawing without a 3D scene: a hundred soft-edged balls drift, spin and
// bounce inside the window, blended over a tiled background, with a line of
// text in the built-in font. Both images are drawn into pixmaps in code.
// Escape or closing the window ends it.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/app.h"
#include "core/core_module.h"
#include "core/random.h"
#include "graphics/drav2d.h"
#include "graphics/gl_drav2d_driver.h"
#include "graphics/graphics.h"
#include "media/pixmap.h"
#include "system/event_queue.h"
#include "system/polled_input.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// A white disc whose alpha falls off toward the edge, with a darker stripe so
// that its rotation shows.
Ref<TImage> Ball(int size) {
  Ref<TPixmap> pixmap = CreatePixmap(size, size, PF_RGBA8888);
  const float r = size / 2.0f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
      uint8_t* p = PixmapPixelPtr(pixmap.get(), x, y);
      const uint8_t shade = std::fabs(y + 0.5f - r) < r * 0.2f ? 150 : 255;
      p[0] = p[1] = p[2] = shade;
      p[3] = uint8_t(d >= 1 ? 0 : 255 * (1 - d * d));
    }
  }
  return LoadImage(pixmap);
}

// 32x32 checks in two dark greys.
Ref<TImage> Floor() {
  Ref<TPixmap> pixmap = CreatePixmap(64, 64, PF_RGB888);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = PixmapPixelPtr(pixmap.get(), x, y);
      p[0] = p[1] = p[2] = ((x / 32) + (y / 32)) % 2 ? 40 : 52;
    }
  return LoadImage(pixmap);
}

struct Sprite {
  float x, y, dx, dy, angle, spin;
  int red, green, blue;
};

}  // namespace

int main() {
  InitCore();
  InitGLDrav2D();
  InitEventQueue();
  SetAppTitle("Sprites 2D");
  SetGraphicsDriver(GLDrav2DDriver());
  if (!Graphics(kWidth, kHeight)) return 1;
  AutoMidHandle(1);  // images turn and scale about their centres

  const Ref<TImage> ball = Ball(48);
  const Ref<TImage> floor = Floor();
  std::vector<Sprite> sprites(100);
  for (Sprite& s : sprites) {
    s = {float(Rnd(24, kWidth - 24)), float(Rnd(24, kHeight - 24)), float(Rnd(-3, 3)),
         float(Rnd(-3, 3)),           float(Rnd(0, 360)),           float(Rnd(-4, 4)),
         int(Rand(80, 255)),          int(Rand(80, 255)),           int(Rand(80, 255))};
  }

  while (!KeyHit(27) && !AppTerminate()) {
    Cls();
    SetBlend(BLEND_SOLID);
    SetColor(255, 255, 255);
    SetRotation(0);
    TileImage(floor.get());

    SetBlend(BLEND_ALPHA);
    for (Sprite& s : sprites) {
      s.x += s.dx, s.y += s.dy, s.angle += s.spin;
      if (s.x < 24 || s.x > kWidth - 24) s.dx = -s.dx;
      if (s.y < 24 || s.y > kHeight - 24) s.dy = -s.dy;
      SetColor(s.red, s.green, s.blue);
      SetRotation(s.angle);
      DrawImage(ball.get(), s.x, s.y);
    }

    SetRotation(0);
    SetColor(255, 255, 255);
    const std::string caption = "Sprites 2D - Escape quits";
    DrawText(caption, (kWidth - TextWidth(caption)) / 2.0f, 8);
    Flip();
  }
  return 0;
}
