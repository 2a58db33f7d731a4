// The reader of Truevision TGA pictures: true colour at 15, 16, 24 and 32 bits
// per pixel, uncompressed (type 2) or run-length encoded (type 10). The result
// is format 6 (RGBA) for 16- and 32-bit files and format 4 (RGB) for 15- and
// 24-bit files, rows aligned to 4 bytes.
//
// Rows are placed bottom-up whatever the origin bit of the descriptor byte
// says, so a file stored top first loads upside down. A 16-bit pixel with bit
// 15 set is transparent, one with it clear opaque.
//
// Declined (null): a colour map, any other image type (colour-mapped type 1
// included, which has no pixels of its own), any other depth, a width or height
// outside 1 ... 4096, a picture larger than the bytes the stream has left could
// hold, and a run-length packet that runs past the last pixel. Packets may run
// on from one row into the next. Data cut short raises the stream read error
// (LoadPixmap counts that as declining).
#pragma once

#include <cstdint>

#include "media/pixmap_loader.h"

// The 18-byte file header, in file order.
struct tgahdr {
  uint8_t idlen;
  uint8_t colourmaptype;
  uint8_t imgtype;
  uint8_t indexlo, indexhi;
  uint8_t lenlo, lenhi;
  uint8_t cosize;
  uint16_t x0, y0;
  uint16_t width, height;
  uint8_t psize;
  uint8_t attbits;
};

class TPixmapLoaderTGA : public TPixmapLoader {
 public:
  Ref<TPixmap> LoadPixmap(TStream* stream) override;
};

// Makes the TGA reader (once) and starts the stream factories it relies on.
void InitTGALoader();
