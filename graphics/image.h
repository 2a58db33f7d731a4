// Images: one or more equally sized frames, each kept as a CPU pixmap and, on
// demand, as a GPU frame of the current 2D driver.
//
// Life of a frame slot: empty -> pixmap set (SetPixmap, or Lock makes a
// cleared one) -> GPU frame made on first draw (Frame) under the current
// GraphicsSeq -> remade after the sequence changes or the pixmap is locked for
// writing or replaced. Frame indices outside 0 ... frame count - 1 give null
// and change nothing.
#pragma once

#include <vector>

#include "graphics/drav2d_driver.h"
#include "media/stream_factory.h"

class TImage : public Object {
 public:
  int width = 0, height = 0;  // frame size
  int flags = 0;
  int mask_r = 0, mask_g = 0, mask_b = 0;
  float handle_x = 0, handle_y = 0;  // the image point placed at the drawing position
  std::vector<Ref<TPixmap>> pixmaps;
  std::vector<Ref<TImageFrame>> frames;
  std::vector<int> seqs;  // GraphicsSeq each frame was made under, 0 = none

  int CountFrames() const { return int(pixmaps.size()); }

  // The GPU frame for the current graphics generation, made when needed; null
  // for a bad index, with no current 2D driver, or when the driver cannot make it.
  TImageFrame* Frame(int index);
  // The frame's pixmap, made cleared (transparent black) when there is none.
  // Writing drops the GPU copy. Null for a bad index.
  TPixmap* Lock(int index, int read, int write);
  // Masks pixmaps without alpha when the image is IMAGE_MASKED.
  void SetPixmap(int index, Ref<TPixmap> pixmap);

  // Null for a negative size or frame count.
  static Ref<TImage> Create(int width, int height, int frames, int flags, int mr, int mg, int mb);
  // `url` may be a TPixmap, used as it is. Null when nothing can be read.
  static Ref<TImage> Load(const StreamLocation& url, int flags, int mr, int mg, int mb);
  // Cells numbered row by row, left to right. Null when the picture cannot be
  // read, a cell size is not positive, firstCell is negative, cellCount is not
  // positive, or the cells do not fit in the picture.
  static Ref<TImage> LoadAnim(const StreamLocation& url, int cellWidth, int cellHeight, int firstCell,
                              int cellCount, int flags, int mr, int mg, int mb);

 private:
  bool HasSlot(int index) const { return index >= 0 && index < CountFrames(); }
};
