// Text in an outline font: DejaVu Sans (Debian's fonts-dejavu-core) loaded at
// a few pixel sizes through the FreeType font loader and drawn with DrawText,
// plain and smoothed, in colour, turning and scaled, over a dark background.
// Without the font it says so in the built-in font. Escape or closing the
// window ends it.
#include <cmath>
#include <string>

#include "core/app.h"
#include "core/core_module.h"
#include "fonts/freetype_font.h"
#include "graphics/drav2d.h"
#include "graphics/gl_drav2d_driver.h"
#include "graphics/graphics.h"
#include "system/event_queue.h"
#include "system/polled_input.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void Centred(const std::string& text, float y) { DrawText(text, (kWidth - TextWidth(text)) / 2.0f, y); }

}  // namespace

int main() {
  InitCore();
  InitGLDrav2D();
  InitEventQueue();
  InitFreeTypeFontLoader();
  SetAppTitle("Outline text");
  SetGraphicsDriver(GLDrav2DDriver());
  if (!Graphics(kWidth, kHeight)) return 1;
  SetClsColor(24, 28, 40);

  // Smoothed fonts (the default style) have filtered, mipmapped glyph images
  // for turning and scaling; the plain one's are drawn texel for texel.
  const Ref<TImageFont> title = LoadImageFont(kFontPath, 40);
  const Ref<TImageFont> body = LoadImageFont(kFontPath, 16);
  const Ref<TImageFont> plain = LoadImageFont(kFontPath, 16, 0);
  const std::string sample = "The quick brown fox jumps over the lazy dog.";

  float angle = 0;
  while (!KeyHit(27) && !AppTerminate()) {
    Cls();
    SetTransform();
    if (!title || !body || !plain) {
      SetImageFont(nullptr);
      SetBlend(BLEND_MASK);
      SetColor(255, 120, 120);
      Centred("DejaVu Sans not found - install fonts-dejavu-core", kHeight / 2.0f - 8);
      Flip();
      continue;
    }

    SetBlend(BLEND_ALPHA);
    SetImageFont(title);
    SetColor(255, 210, 90);
    Centred("Outline text", 30);

    SetImageFont(body);
    SetColor(220, 230, 255);
    Centred(sample, 110);
    SetColor(140, 220, 160);
    Centred("0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", 140);

    SetImageFont(plain);
    SetColor(255, 255, 255);
    Centred("Unsmoothed: " + sample, 180);

    // A line turning about the window's centre, and one breathing in size.
    SetBlend(BLEND_ALPHA);
    SetImageFont(body);
    const std::string turning = "turning around the middle";
    angle += 1.5f;
    SetHandle(TextWidth(turning) / 2.0f, TextHeight(turning) / 2.0f);
    SetTransform(angle, 1, 1);
    SetColor(255, 150, 200);
    DrawText(turning, kWidth / 2.0f, 320);
    const float scale = 1.5f + 0.5f * std::sin(angle * 0.05f);
    SetHandle(TextWidth("scaled") / 2.0f, TextHeight("scaled") / 2.0f);
    SetTransform(0, scale, scale);
    SetColor(150, 200, 255);
    DrawText("scaled", kWidth / 2.0f, 420);
    SetHandle(0, 0);
    Flip();
  }
  return 0;
}
