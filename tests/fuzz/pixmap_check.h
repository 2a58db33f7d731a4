// Checks a pixmap that a picture reader returned for an input: a sane shape,
// every pixel byte readable, the same pixels from a second load of the same
// bytes (so no pixel comes from memory the reader never wrote), and a clean
// conversion to RGBA.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "media/pixel_format.h"
#include "media/pixmap.h"
#include "media/pixmap_loader.h"
#include "media/ram_stream.h"
#include "tests/fuzz/fuzz_check.h"

inline Ref<TPixmap> LoadPixmapFromMemory(const uint8_t* data, size_t size) {
  return LoadPixmap(Ref<TStream>(CreateRamStream(data, int(size))));
}

inline void CheckPixmapShape(const TPixmap* p) {
  FUZZ_CHECK(p->width > 0 && p->height > 0);
  FUZZ_CHECK(p->format >= 1 && p->format <= 12 && PixelBytes(p->format) > 0);
  FUZZ_CHECK(int64_t(p->pitch) >= int64_t(p->width) * BytesPerPixel[p->format]);
  FUZZ_CHECK(p->pixels != nullptr);
}

inline bool SamePixels(const TPixmap* a, const TPixmap* b) {
  if (a->width != b->width || a->height != b->height || a->format != b->format) return false;
  const size_t row = size_t(a->width) * BytesPerPixel[a->format];
  for (int y = 0; y < a->height; ++y) {
    if (std::memcmp(a->PixelPtr(0, y), b->PixelPtr(0, y), row) != 0) return false;
  }
  return true;
}

// Loads the input twice through LoadPixmap and checks what comes back.
inline void CheckPixmapLoad(const uint8_t* data, size_t size) {
  if (size > size_t(INT_MAX)) return;
  Ref<TPixmap> first = LoadPixmapFromMemory(data, size);
  if (!first) return;
  CheckPixmapShape(first.get());
  Ref<TPixmap> second = LoadPixmapFromMemory(data, size);
  FUZZ_CHECK(second && SamePixels(first.get(), second.get()));
  Ref<TPixmap> rgba = first->Convert(PF_RGBA8888);
  FUZZ_CHECK(rgba && rgba->width == first->width && rgba->height == first->height);
}
