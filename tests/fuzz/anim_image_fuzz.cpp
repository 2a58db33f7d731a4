// Pictures from arbitrary bytes cut into animation cells and masked: the first
// four bytes choose the cell size, first cell and count (signed, so that bad
// values are tried too), the rest is the picture.
#include <cstddef>
#include <cstdint>

#include "graphics/drav2d.h"
#include "media/bank.h"
#include "media/bmp_loader.h"
#include "media/media_module.h"
#include "media/png_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitMedia();
  InitBMPLoader();
  InitPNGLoader();
  if (size < 4) return 0;
  const int cell_width = int8_t(data[0]), cell_height = int8_t(data[1]);
  const int first = int8_t(data[2]), count = int8_t(data[3]);
  Ref<TBank> bank = TBank::CreateStatic(const_cast<uint8_t*>(data + 4), int(size - 4));
  SetMaskColor(255, 0, 255);
  Ref<TImage> image = LoadAnimImage(bank, cell_width, cell_height, first, count, IMAGE_MASKED);
  if (!image) image = LoadImage(bank, IMAGE_MASKED);
  if (!image) return 0;
  for (int frame = -1; frame <= image->CountFrames(); ++frame) {
    if (TPixmap* pixmap = LockImage(image, frame, 1, 0)) (void)pixmap->ReadPixel(0, 0);
    DrawImage(image, 0, 0, frame);  // no display: draws nothing, must not touch the frame
  }
  return 0;
}
