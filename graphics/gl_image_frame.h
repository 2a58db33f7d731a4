// An image frame as an OpenGL texture. Textures have power-of-two sizes; a
// smaller picture sits at the top-left with its last column and row repeated
// into the padding, so filtering at its edges does not pull in foreign texels.
#pragma once

#include "graphics/drav2d_driver.h"

class TGLImageFrame : public TImageFrame {
 public:
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates of the picture's extent
  float uscale = 0, vscale = 0;          // 1 / texture width, 1 / texture height
  unsigned name = 0;
  int seq = 0;      // GraphicsSeq when made; 0 once released
  int context = 0;  // the OpenGL context that holds the texture

  ~TGLImageFrame() override;
  void Draw(float x0, float y0, float x1, float y1, float tx, float ty, float sx, float sy, float sw,
            float sh) override;

  // Null for an empty pixmap. Pictures larger than the largest texture are
  // scaled down to fit.
  static Ref<TGLImageFrame> CreateFromPixmap(TPixmap* src, int flags);
};
