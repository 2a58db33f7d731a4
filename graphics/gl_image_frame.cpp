#include "graphics/gl_image_frame.h"

#include <GL/gl.h>

#include <algorithm>
#include <span>

#include "graphics/gl_drav2d_state.h"
#include "graphics/gl_overlay.h"
#include "graphics/gl_textures.h"
#include "media/pixmap_ops.h"

namespace {

// The texture's pixels: the source in RGBA, padded to tw x th by repeating its
// last column and row. The corner beyond both repeats the bottom-right pixel;
// the rest of the padding is transparent black.
Ref<TPixmap> TexturePixels(Ref<TPixmap> src, int tw, int th) {
  const int w = src->width, h = src->height;
  if (w == tw && h == th) return src->format == PF_RGBA8888 ? src : src->Convert(PF_RGBA8888);
  Ref<TPixmap> tex = CreatePixmap(tw, th, PF_RGBA8888, 4);
  tex->ClearPixels(0);
  tex->Paste(src, 0, 0);
  if (w < tw) tex->Paste(src->Window(w - 1, 0, 1, h), w, 0);
  if (h < th) {
    tex->Paste(src->Window(0, h - 1, w, 1), 0, h);
    if (w < tw) tex->Paste(src->Window(w - 1, h - 1, 1, 1), w, h);
  }
  return tex;
}

}  // namespace

Ref<TGLImageFrame> TGLImageFrame::CreateFromPixmap(TPixmap* source, int flags) {
  if (!source || source->width <= 0 || source->height <= 0) return nullptr;
  int tw = source->width, th = source->height;
  GLAdjustTexSize(tw, th);
  const int w = std::min(source->width, tw), h = std::min(source->height, th);
  Ref<TPixmap> src(source);
  if (w != source->width || h != source->height) src = ResizePixmap(source, w, h);
  if (!src) return nullptr;
  Ref<TPixmap> tex = TexturePixels(src, tw, th);

  Ref<TGLImageFrame> frame(new TGLImageFrame());
  frame->name = CreateTex(tw, th, flags);
  UploadTex(tex, flags);
  frame->uscale = 1.0f / float(tw);
  frame->vscale = 1.0f / float(th);
  frame->u1 = float(w) * frame->uscale;
  frame->v1 = float(h) * frame->vscale;
  frame->seq = GraphicsSeq();
  frame->context = GLTexturesContext();
  return frame;
}

TGLImageFrame::~TGLImageFrame() {
  if (seq == 0) return;
  DeleteTex(name, context);
  seq = 0;
}

void TGLImageFrame::Draw(float x0, float y0, float x1, float y1, float tx, float ty, float sx, float sy,
                         float sw, float sh) {
  const GLDrav2DState& s = GLDrav2D();
  const float s0 = sx * uscale, t0 = sy * vscale;
  const float s1 = (sx + sw) * uscale, t1 = (sy + sh) * vscale;
  EnableTex(name);
  const float x[4] = {x0 * s.ix + y0 * s.iy + tx, x1 * s.ix + y0 * s.iy + tx, x1 * s.ix + y1 * s.iy + tx,
                      x0 * s.ix + y1 * s.iy + tx};
  const float y[4] = {x0 * s.jx + y0 * s.jy + ty, x1 * s.jx + y0 * s.jy + ty, x1 * s.jx + y1 * s.jy + ty,
                      x0 * s.jx + y1 * s.jy + ty};
  const float u[4] = {s0, s1, s1, s0}, v[4] = {t0, t0, t1, t1};
  // Mesa's software rasteriser fills upright quads by a fast rectangle path,
  // while turned ones went faster as plain triangles in the S1 benchmark.
  static constexpr int kQuad[] = {0, 1, 2, 3}, kTriangles[] = {0, 1, 2, 0, 2, 3};
  const bool upright = s.iy == 0 && s.jx == 0;
  glBegin(upright ? GL_QUADS : GL_TRIANGLES);
  for (int k : upright ? std::span<const int>(kQuad) : std::span<const int>(kTriangles)) {
    glTexCoord2f(u[k], v[k]);
    glVertex2f(x[k], y[k]);
  }
  glEnd();
}
