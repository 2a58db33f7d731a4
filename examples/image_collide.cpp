// Pixel-exact 2D collisions: two propellers turn in opposite directions while
// one sways toward the other; both turn red while their blades touch and stay
// white while only their empty corners overlap. Both images are drawn into
// pixmaps in code. Escape or closing the window ends it.
#include <cmath>
#include <cstdint>
#include <string>

#include "core/app.h"
#include "core/core_module.h"
#include "graphics/drav2d.h"
#include "graphics/gl_drav2d_driver.h"
#include "graphics/graphics.h"
#include "media/pixmap.h"
#include "system/event_queue.h"
#include "system/polled_input.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// Tapering blades spread evenly about a hub in a size x size square; the rest
// of the square is transparent and never collides.
Ref<TImage> Propeller(int size, int blades) {
  Ref<TPixmap> pixmap = CreatePixmap(size, size, PF_RGBA8888);
  const float r = size / 2.0f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = x + 0.5f - r, dy = y + 0.5f - r, d = std::hypot(dx, dy);
      // Distance across the nearest blade's centre line.
      const float a = std::atan2(dy, dx) * blades / 2;
      const float across = std::fabs(std::sin(a)) * d;
      const bool solid = d < r && (d < r * 0.18f || across < r * (0.16f - 0.08f * d / r));
      uint8_t* p = PixmapPixelPtr(pixmap.get(), x, y);
      const uint8_t shade = uint8_t(200 + 55 * (1 - d / r));
      p[0] = p[1] = p[2] = shade;
      p[3] = solid ? 255 : 0;
    }
  }
  return LoadImage(pixmap, 0);
}

}  // namespace

int main() {
  InitCore();
  InitGLDrav2D();
  InitEventQueue();
  SetAppTitle("Image collide");
  SetGraphicsDriver(GLDrav2DDriver());
  if (!Graphics(kWidth, kHeight)) return 1;
  AutoMidHandle(1);  // the propellers turn about their centres

  const Ref<TImage> left = Propeller(160, 4);
  const Ref<TImage> right = Propeller(128, 3);
  float turn_left = 0, turn_right = 0, sway = 0;
  SetClsColor(24, 28, 40);

  while (!KeyHit(27) && !AppTerminate()) {
    turn_left += 1.3f, turn_right -= 2.1f, sway += 0.02f;
    const int lx = 230, ly = 240;
    const int rx = 400 + int(60 * std::sin(sway)), ry = 240;
    const bool touching =
        ImagesCollide2(left, lx, ly, 0, turn_left, 1, 1, right, rx, ry, 0, turn_right, 1, 1) != 0;

    Cls();
    SetBlend(BLEND_ALPHA);
    if (touching)
      SetColor(255, 70, 60);
    else
      SetColor(235, 235, 235);
    SetRotation(turn_left);
    DrawImage(left.get(), float(lx), float(ly));
    SetRotation(turn_right);
    DrawImage(right.get(), float(rx), float(ry));

    SetRotation(0);
    SetColor(255, 255, 255);
    const std::string caption = touching ? "Touching" : "Apart";
    DrawText(caption, (kWidth - TextWidth(caption)) / 2.0f, 40);
    const std::string help = "Image collide - Escape quits";
    DrawText(help, (kWidth - TextWidth(help)) / 2.0f, kHeight - 30.0f);
    Flip();
  }
  return 0;
}
