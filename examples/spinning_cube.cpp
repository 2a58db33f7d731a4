// A lit, textured cube spinning in front of a camera. The checker texture is
// drawn into a pixmap at start-up, saved as PNG bytes into a memory bank and
// registered as an embedded resource, so the program needs no file beside it.
// Escape or closing the window ends it.
#include "audio/audio_module.h"
#include "core/app.h"
#include "core/core_module.h"
#include "engine/ostrel.h"
#include "media/bank.h"
#include "media/pixmap.h"
#include "media/png_loader.h"
#include "media/resources.h"
#include "system/event_queue.h"
#include "system/polled_input.h"

namespace {

// 64x64 RGB squares of 8x8 pixels, orange and dark blue.
Ref<TBank> CheckerPNG() {
  Ref<TPixmap> pixmap = CreatePixmap(64, 64, 4);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      unsigned char* p = PixmapPixelPtr(pixmap.get(), x, y);
      const bool light = ((x / 8) + (y / 8)) % 2 == 0;
      p[0] = light ? 240 : 30;
      p[1] = light ? 150 : 50;
      p[2] = light ? 40 : 110;
    }
  }
  Ref<TBank> bank = CreateBank(0);
  SavePixmapPNG(pixmap.get(), bank);
  return bank;
}

}  // namespace

int main() {
  InitCore();
  InitEngine();
  InitEventQueue();
  SetAppTitle("Spinning cube");
  if (!Graphics3D(640, 480, 0, 2)) return 1;  // a 640x480 window

  // The bank must outlive the resource: the registry reads the bytes in place.
  const Ref<TBank> png = CheckerPNG();
  RegisterResource("checker.png", BankBuf(png.get()), BankSize(png.get()));
  const Ref<TTexture> checker = LoadTexture("incbin::checker.png");

  TCamera* camera = CreateCamera();
  CameraClsColor(camera, 20, 24, 40);
  PositionEntity(camera, 0, 0, -5);

  TLight* light = CreateLight();
  RotateEntity(light, 40, 30, 0);
  AmbientLight(60, 60, 60);

  TMesh* cube = CreateCube();
  EntityTexture(cube, checker.get());

  while (!KeyHit(27) && !AppTerminate()) {
    TurnEntity(cube, 0.7f, 1.1f, 0.3f);
    UpdateWorld();
    RenderWorld();
    Text(8, 8, "Spinning cube - Escape quits");
    Flip();
  }
  return 0;
}
