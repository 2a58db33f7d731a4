// The JPEG reader and writer, on libjpeg(-turbo).
//
// Greyscale pictures load as format 1 and colour pictures (YCbCr or RGB) as
// format 4, rows top to bottom, aligned to 4 bytes; four-component pictures
// (CMYK, YCCK) are declined. Baseline, progressive and arithmetic-coded files
// are read.
//
// Failure gives null, with everything the load opened released: data that is
// not JPEG (PNG and BMP among it), any error libjpeg reports, data that ends
// before the last row, and a picture larger than its bytes could describe
// (more than 2048 bytes of pixels per byte of data left in the stream, or
// 256 MB from a stream that does not know its size). Nothing is printed.
//
// libjpeg reports errors with longjmp: every call into it runs in a small
// function whose frame holds nothing with a destructor, and the stream is read
// through a source manager that never lets an exception into libjpeg (one
// raised by the stream is rethrown once libjpeg is released). The end of the
// data suspends the decoder, which the reader takes as failure.
#pragma once

#include "media/pixmap_loader.h"

class TPixmapLoaderJPG : public TPixmapLoader {
 public:
  Ref<TPixmap> LoadPixmap(TStream* stream) override;
};

Ref<TPixmap> LoadPixmapJPeg(const StreamLocation& url);

// Baseline JPEG at `quality` 0 ... 100 (clamped; libjpeg takes 0 as 1). Format
// 1 is written as greyscale, every other format as colour (alpha dropped).
// 1 when written, 0 when the location cannot be opened or writing fails.
int SavePixmapJPeg(const TPixmap* pixmap, const StreamLocation& url, int quality = 75);

// Makes the JPEG reader (once) and starts the stream factories.
void InitJPGLoader();
