/*
 * Each frame slot of a TImage holds a pixmap, a GPU frame made from it and the GraphicsSeq that
 * frame was made under, kept in three vectors of equal length. Create sizes the vectors, while
 * Load and LoadAnim fill the slots through SetPixmap. Frame rebuilds a slot's GPU frame from
 * Lock's pixmap whenever its stored sequence differs from the current one. SetPixmap and a writing
 * Lock set the sequence back to 0 and drop the frame, so the next Frame call rebuilds it.
 */
#include "graphics/image.h"

#include <cstdint>

#include "graphics/drav2d_graphics.h"
#include "media/pixmap_loader.h"
#include "media/pixmap_ops.h"

namespace {

Ref<TPixmap> PixmapFrom(const StreamLocation& url) {
  if (auto* pixmap = dynamic_cast<TPixmap*>(url.object())) return Ref<TPixmap>(pixmap);
  return LoadPixmap(url);
}

}  // namespace

TImageFrame* TImage::Frame(int index) {
  if (!HasSlot(index)) return nullptr;
  const size_t i = size_t(index);
  // A cached frame is reused only when it exists and was made under the current sequence.
  if (seqs[i] == GraphicsSeq() && frames[i]) return frames[i].get();
  TDrav2DDriver* driver = Drav2DDriver();
  // Lock without writing keeps any cached data, and an empty slot gets a cleared pixmap to build
  // from.
  TPixmap* pixmap = Lock(index, 1, 0);
  frames[i] = driver && pixmap ? driver->CreateFrameFromPixmap(pixmap, flags) : nullptr;
  // A failed creation stores 0, so the next call tries again.
  seqs[i] = frames[i] ? GraphicsSeq() : 0;
  return frames[i].get();
}

TPixmap* TImage::Lock(int index, int, int write) {
  if (!HasSlot(index)) return nullptr;
  const size_t i = size_t(index);
  if (write) {
    seqs[i] = 0;
    frames[i] = nullptr;
  }
  if (!pixmaps[i]) {
    pixmaps[i] = CreatePixmap(width, height, PF_RGBA8888, 4);
    if (pixmaps[i]) pixmaps[i]->ClearPixels(0);
  }
  return pixmaps[i].get();
}

void TImage::SetPixmap(int index, Ref<TPixmap> pixmap) {
  if (!HasSlot(index)) return;
  // Only pixmaps whose format has no alpha bits are masked; any alpha already present is kept.
  if (pixmap && (flags & IMAGE_MASKED) && AlphaBitsPerPixel[pixmap->format] == 0)
    pixmap = MaskPixmap(pixmap, mask_r, mask_g, mask_b);
  const size_t i = size_t(index);
  pixmaps[i] = std::move(pixmap);
  seqs[i] = 0;
  frames[i] = nullptr;
}

Ref<TImage> TImage::Create(int width, int height, int frames, int flags, int mr, int mg, int mb) {
  if (width < 0 || height < 0 || frames < 0) return nullptr;
  Ref<TImage> image(new TImage());
  image->width = width;
  image->height = height;
  image->flags = flags;
  image->mask_r = mr;
  image->mask_g = mg;
  image->mask_b = mb;
  image->pixmaps.resize(size_t(frames));
  image->frames.resize(size_t(frames));
  image->seqs.assign(size_t(frames), 0);
  return image;
}

Ref<TImage> TImage::Load(const StreamLocation& url, int flags, int mr, int mg, int mb) {
  Ref<TPixmap> pixmap = PixmapFrom(url);
  if (!pixmap) return nullptr;
  Ref<TImage> image = Create(pixmap->width, pixmap->height, 1, flags, mr, mg, mb);
  image->SetPixmap(0, pixmap);
  return image;
}

Ref<TImage> TImage::LoadAnim(const StreamLocation& url, int cellWidth, int cellHeight, int firstCell,
                             int cellCount, int flags, int mr, int mg, int mb) {
  if (cellWidth <= 0 || cellHeight <= 0 || firstCell < 0 || cellCount <= 0) return nullptr;
  Ref<TPixmap> pixmap = PixmapFrom(url);
  if (!pixmap) return nullptr;
  const int x_cells = pixmap->width / cellWidth;
  const int y_cells = pixmap->height / cellHeight;
  // The product and sum are taken in 64 bits so they cannot overflow. A cell wider than the
  // picture gives x_cells 0, which fails here, so the modulo below never divides by zero.
  if (int64_t(firstCell) + cellCount > int64_t(x_cells) * y_cells) return nullptr;
  Ref<TImage> image = Create(cellWidth, cellHeight, cellCount, flags, mr, mg, mb);
  for (int cell = firstCell; cell < firstCell + cellCount; ++cell) {
    // Example: a 100x40 picture with 32x16 cells has 3 cells per row. Cell 4 lies at (4 % 3) * 32
    // = 32 and (4 / 3) * 16 = 16.
    const int x = (cell % x_cells) * cellWidth, y = (cell / x_cells) * cellHeight;
    // Each cell is copied so that every frame owns its own pixels.
    image->SetPixmap(cell - firstCell, pixmap->Window(x, y, cellWidth, cellHeight)->Copy());
  }
  return image;
}
