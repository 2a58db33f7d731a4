/*
 * Immediate-mode 2D drawing over the current TDrav2DGraphics state and the active driver. Setters
 * record colours, blend, origin, handle, viewport and transform in the graphics object and forward
 * them to the driver. Draw calls read that state and pass the driver a local rectangle plus a
 * screen position. SendTransform turns rotation and scale into one 2x2 matrix, which is also
 * reused for line end points and text placement. With no current graphics every call does nothing
 * and every getter gives zero or null, but mask colour and the auto image settings are statics
 * that work regardless.
 */
#include "graphics/drav2d.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "media/pixmap_ops.h"
#include "system/polled_input.h"
#include "system/system.h"

namespace {

// May be null; every caller checks it before touching the driver.
TDrav2DGraphics* G() { return TDrav2DGraphics::Current(); }
TDrav2DDriver* D() { return Drav2DDriver(); }

// Float to int that stays defined for values out of range: NaN gives 0, the
// rest saturates.
int SaturatedInt(double v) {
  if (std::isnan(v)) return 0;
  if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return int(v);
}

// Builds the matrix (ix iy; jx jy) from tform_rot in degrees and the two scales, caches it for
// DrawLine and DrawText, and sends it on. Rotation 90 with scale 1 gives s = 1, c = 0, so ix = 0,
// iy = -1, jx = 1, jy = 0.
void SendTransform(TDrav2DGraphics* g) {
  const double radians = double(g->tform_rot) * std::numbers::pi / 180.0;
  const float s = float(std::sin(radians)), c = float(std::cos(radians));
  g->tform_ix = c * g->tform_scale_x;
  g->tform_iy = -s * g->tform_scale_y;
  g->tform_jx = s * g->tform_scale_x;
  g->tform_jy = c * g->tform_scale_y;
  D()->SetTransform(g->tform_ix, g->tform_iy, g->tform_jx, g->tform_jy);
  // Collision shapes follow the matrix the images are drawn with.
  CollisionTransform[0] = g->tform_ix;
  CollisionTransform[1] = g->tform_iy;
  CollisionTransform[2] = g->tform_jx;
  CollisionTransform[3] = g->tform_jy;
}

void AfterImageMade(TImage* image) {
  if (image && TDrav2DGraphics::auto_midhandle) MidHandleImage(image);
}

int ImageFlags(int flags) { return flags == -1 ? TDrav2DGraphics::auto_imageflags : flags; }

}  // namespace

void Cls() {
  if (G()) D()->Cls();
}

// Stored as well as sent, so GetClsColor answers without asking the driver.
void SetClsColor(int red, int green, int blue) {
  TDrav2DGraphics* g = G();
  if (!g) return;
  g->clscolor_red = red;
  g->clscolor_green = green;
  g->clscolor_blue = blue;
  D()->SetClsColor(red, green, blue);
}

void GetClsColor(int& red, int& green, int& blue) {
  TDrav2DGraphics* g = G();
  red = g ? g->clscolor_red : 0;
  green = g ? g->clscolor_green : 0;
  blue = g ? g->clscolor_blue : 0;
}

void Plot(float x, float y) {
  if (TDrav2DGraphics* g = G()) D()->Plot(x + g->origin_x, y + g->origin_y);
}

// The driver gets a local rectangle starting at the handle, placed at the origin-shifted position;
// SetHandle(10, 5) stores -10, -5, so the rectangle spans -10 ... width - 10 across.
void DrawRect(float x, float y, float width, float height) {
  TDrav2DGraphics* g = G();
  if (!g) return;
  const float hx = g->handle_x, hy = g->handle_y;
  D()->DrawRect(hx, hy, hx + width, hy + height, x + g->origin_x, y + g->origin_y);
}

void DrawOval(float x, float y, float width, float height) {
  TDrav2DGraphics* g = G();
  if (!g) return;
  const float hx = g->handle_x, hy = g->handle_y;
  D()->DrawOval(hx, hy, hx + width, hy + height, x + g->origin_x, y + g->origin_y);
}

void DrawLine(float x, float y, float x2, float y2, int drawLastPixel) {
  TDrav2DGraphics* g = G();
  if (!g) return;
  const float hx = g->handle_x, hy = g->handle_y;
  // The second end point relative to the first, in the handle's local space.
  const float px = hx + x2 - x, py = hy + y2 - y;
  const float tx = x + g->origin_x, ty = y + g->origin_y;
  D()->DrawLine(hx, hy, px, py, tx, ty);
  // The end pixel goes through the cached matrix by hand: with rotation 0 and scale 1 it lands at
  // x2 + handle_x + origin_x, y2 + handle_y + origin_y.
  if (drawLastPixel)
    D()->Plot(px * g->tform_ix + py * g->tform_iy + tx, px * g->tform_jx + py * g->tform_jy + ty);
}

void DrawPoly(const std::vector<float>& xy) {
  if (TDrav2DGraphics* g = G()) D()->DrawPoly(xy, g->handle_x, g->handle_y, g->origin_x, g->origin_y);
}

void DrawText(const std::string& text, float x, float y) {
  TDrav2DGraphics* g = G();
  if (!g || !g->image_font) return;
  const float hx = g->handle_x, hy = g->handle_y;
  // The font gets only a start point and axes, so the handle is turned by the matrix here and
  // added to the position.
  const float ix = g->tform_ix, iy = g->tform_iy, jx = g->tform_jx, jy = g->tform_jy;
  g->image_font->Draw(text, x + g->origin_x + hx * ix + hy * iy, y + g->origin_y + hx * jx + hy * jy, ix, iy,
                      jx, jy);
}

void DrawImage(TImage* image, float x, float y, int frame) {
  // A null image passes zero size and leaves the null check to DrawImageRect.
  DrawImageRect(image, x, y, image ? float(image->width) : 0, image ? float(image->height) : 0, frame);
}

void DrawImageRect(TImage* image, float x, float y, float width, float height, int frame) {
  TDrav2DGraphics* g = G();
  if (!g || !image) return;
  TImageFrame* f = image->Frame(frame);
  if (!f) return;
  // Subtracting the image handle puts the handle point on (x, y); the whole image is the source,
  // stretched to width by height.
  const float x0 = -image->handle_x, y0 = -image->handle_y;
  f->Draw(x0, y0, x0 + width, y0 + height, x + g->origin_x, y + g->origin_y, 0, 0, float(image->width),
          float(image->height));
}

void DrawSubImageRect(TImage* image, float x, float y, float width, float height, float sx, float sy,
                      float sw, float sh, float handleX, float handleY, int frame) {
  TDrav2DGraphics* g = G();
  if (!g || !image) return;
  TImageFrame* f = image->Frame(frame);
  if (!f) return;
  // The handle is in source pixels and is scaled to the drawn size: handleX 8 with width 32 and sw
  // 16 gives x0 = -16.
  const float x0 = -handleX * width / sw, y0 = -handleY * height / sh;
  f->Draw(x0, y0, x0 + width, y0 + height, x + g->origin_x, y + g->origin_y, sx, sy, sw, sh);
}

void TileImage(TImage* image, float x, float y, int frame) {
  TDrav2DGraphics* g = G();
  if (!g || !image || image->width <= 0 || image->height <= 0) return;
  TImageFrame* f = image->Frame(frame);
  if (!f) return;
  // Tiles are drawn unrotated and unscaled; SendTransform at the end restores the user's matrix.
  D()->SetTransform(1, 0, 0, 1);
  const int w = image->width, h = image->height;
  const int vx = g->viewport_x, vy = g->viewport_y, vw = g->viewport_w, vh = g->viewport_h;
  // Bases one tile less a pixel before the viewport, so the first tile always overlaps its
  // top-left edge.
  const int bx = vx - w + 1, by = vy - h + 1;
  const double px = double(x) + g->origin_x - image->handle_x, py = double(y) + g->origin_y - image->handle_y;
  // The fraction is kept apart and added to every tile, so the cell search works on whole pixels
  // while tiles keep sub-pixel placement.
  const float fx = float(px - std::floor(px)), fy = float(py - std::floor(py));
  // Positions far outside the int range still give a start cell in the viewport.
  auto start = [](double p, int base, int size) {
    // Picks the cell in base ... base + size - 1 that is a whole number of tiles from floor(p).
    // With viewport x 0, width 64 and px 100.3: base -63, fmod(163, 64) = 35, so tiles start at
    // -28 (+0.3) and one lands at 100.3.
    const double d = std::fmod(std::floor(p) - base, double(size));
    const int m = SaturatedInt(d < 0 ? d + size : d);
    return m + base;
  };
  const int tx = start(px, bx, w), ty = start(py, by, h);
  const float fw = float(w), fh = float(h);
  // 64-bit counters, so stepping past a viewport end near INT_MAX cannot overflow.
  for (int64_t iy = ty; iy < int64_t(vy) + vh; iy += h)
    for (int64_t ix = tx; ix < int64_t(vx) + vw; ix += w)
      f->Draw(0, 0, fw, fh, float(ix) + fx, float(iy) + fy, 0, 0, fw, fh);
  SendTransform(g);
}

void SetColor(int red, int green, int blue) {
  TDrav2DGraphics* g = G();
  if (!g) return;
  g->color_red = red;
  g->color_green = green;
  g->color_blue = blue;
  D()->SetColor(red, green, blue);
}

void GetColor(int& red, int& green, int& blue) {
  TDrav2DGraphics* g = G();
  red = g ? g->color_red : 0;
  green = g ? g->color_green : 0;
  blue = g ? g->color_blue : 0;
}

void SetBlend(int blend) {
  TDrav2DGraphics* g = G();
  if (!g) return;
  g->blend_mode = blend;
  D()->SetBlend(blend);
}

int GetBlend() { return G() ? G()->blend_mode : 0; }

void SetAlpha(float alpha) {
  TDrav2DGraphics* g = G();
  if (!g) return;
  g->color_alpha = alpha;
  D()->SetAlpha(alpha);
}

float GetAlpha() { return G() ? G()->color_alpha : 0; }

void SetLineWidth(float width) {
  TDrav2DGraphics* g = G();
  if (!g) return;
  g->line_width = width;
  D()->SetLineWidth(width);
}

float GetLineWidth() { return G() ? G()->line_width : 0; }

// Static: needs no graphics open and affects only images loaded, created or grabbed afterwards.
void SetMaskColor(int red, int green, int blue) {
  TDrav2DGraphics::mask_red = red;
  TDrav2DGraphics::mask_green = green;
  TDrav2DGraphics::mask_blue = blue;
}

void GetMaskColor(int& red, int& green, int& blue) {
  red = TDrav2DGraphics::mask_red;
  green = TDrav2DGraphics::mask_green;
  blue = TDrav2DGraphics::mask_blue;
}

void SetVirtualResolution(float width, float height) {
  TDrav2DGraphics* g = G();
  if (!g) return;
  // Mouse scale is virtual over real size: 320 wide on a 640-pixel display gives 0.5, so device
  // mouse x 200 reads as 100.
  g->vres_width = width;
  g->vres_height = height;
  // No graphics size to scale against: keep the mouse in device pixels.
  g->vres_mousexscale = GraphicsWidth() > 0 ? width / float(GraphicsWidth()) : 1;
  g->vres_mouseyscale = GraphicsHeight() > 0 ? height / float(GraphicsHeight()) : 1;
  D()->SetResolution(width, height);
}

float VirtualResolutionWidth() { return G() ? G()->vres_width : 0; }
float VirtualResolutionHeight() { return G() ? G()->vres_height : 0; }
float VirtualMouseX() { return G() ? float(MouseX()) * G()->vres_mousexscale : 0; }
float VirtualMouseY() { return G() ? float(MouseY()) * G()->vres_mouseyscale : 0; }
float VirtualMouseXSpeed() { return G() ? float(MouseXSpeed()) * G()->vres_mousexscale : 0; }
float VirtualMouseYSpeed() { return G() ? float(MouseYSpeed()) * G()->vres_mouseyscale : 0; }

void MoveVirtualMouse(float x, float y) {
  TDrav2DGraphics* g = G();
  if (!g) return;
  // Dividing by the scale goes from virtual back to device pixels.
  MoveMouse(SaturatedInt(double(x) / g->vres_mousexscale), SaturatedInt(double(y) / g->vres_mouseyscale));
}

void SetViewport(int x, int y, int width, int height) {
  TDrav2DGraphics* g = G();
  if (!g) return;
  g->viewport_x = x;
  g->viewport_y = y;
  g->viewport_w = width;
  g->viewport_h = height;
  // Kept in virtual units, sent in device pixels: with scale 0.5, x = 10 becomes 20. Width and
  // height are floored end minus floored start, so viewports that meet in virtual units still meet
  // in pixels; sums in double keep x + width from overflowing.
  const double sx = g->vres_mousexscale, sy = g->vres_mouseyscale;
  const int x0 = SaturatedInt(std::floor(x / sx)), y0 = SaturatedInt(std::floor(y / sy));
  const int x1 = SaturatedInt(std::floor((double(x) + width) / sx));
  const int y1 = SaturatedInt(std::floor((double(y) + height) / sy));
  D()->SetViewport(x0, y0, SaturatedInt(double(x1) - x0), SaturatedInt(double(y1) - y0));
}

void GetViewport(int& x, int& y, int& width, int& height) {
  TDrav2DGraphics* g = G();
  x = g ? g->viewport_x : 0;
  y = g ? g->viewport_y : 0;
  width = g ? g->viewport_w : 0;
  height = g ? g->viewport_h : 0;
}

// Only stored; each draw call adds it to its position.
void SetOrigin(float x, float y) {
  if (TDrav2DGraphics* g = G()) {
    g->origin_x = x;
    g->origin_y = y;
  }
}

void GetOrigin(float& x, float& y) {
  x = G() ? G()->origin_x : 0;
  y = G() ? G()->origin_y : 0;
}

// Stored negated, as the offset of the local rectangle's corner from the draw position; GetHandle
// negates it back.
void SetHandle(float x, float y) {
  if (TDrav2DGraphics* g = G()) {
    g->handle_x = -x;
    g->handle_y = -y;
  }
}

void GetHandle(float& x, float& y) {
  x = G() ? -G()->handle_x : 0;
  y = G() ? -G()->handle_y : 0;
}

void SetRotation(float degrees) {
  TDrav2DGraphics* g = G();
  if (!g) return;
  g->tform_rot = degrees;
  SendTransform(g);
}

float GetRotation() { return G() ? G()->tform_rot : 0; }

void SetScale(float scale_x, float scale_y) {
  TDrav2DGraphics* g = G();
  if (!g) return;
  g->tform_scale_x = scale_x;
  g->tform_scale_y = scale_y;
  SendTransform(g);
}

void GetScale(float& scale_x, float& scale_y) {
  scale_x = G() ? G()->tform_scale_x : 0;
  scale_y = G() ? G()->tform_scale_y : 0;
}

void SetTransform(float rotation, float scale_x, float scale_y) {
  TDrav2DGraphics* g = G();
  if (!g) return;
  g->tform_rot = rotation;
  g->tform_scale_x = scale_x;
  g->tform_scale_y = scale_y;
  SendTransform(g);
}

Ref<TImageFont> LoadImageFont(const StreamLocation& url, int size, int style) {
  return TImageFont::Load(url, size, style);
}

void SetImageFont(TImageFont* font) {
  // Null falls back to the default font.
  if (TDrav2DGraphics* g = G()) g->image_font = font ? Ref<TImageFont>(font) : TDrav2DGraphics::default_font;
}

TImageFont* GetImageFont() { return G() ? G()->image_font.get() : nullptr; }

int TextWidth(const std::string& text) {
  TDrav2DGraphics* g = G();
  return g && g->image_font ? TextWidthIn(g->image_font, text) : 0;
}

// The font's line height; the text itself is not measured.
int TextHeight(const std::string&) {
  TDrav2DGraphics* g = G();
  return g && g->image_font ? g->image_font->Height() : 0;
}

// Flags -1 take the auto flags, and the mask colour in effect now goes into the image.
Ref<TImage> LoadImage(const StreamLocation& url, int flags) {
  Ref<TImage> image = TImage::Load(url, ImageFlags(flags), TDrav2DGraphics::mask_red,
                                   TDrav2DGraphics::mask_green, TDrav2DGraphics::mask_blue);
  AfterImageMade(image);
  return image;
}

Ref<TImage> LoadAnimImage(const StreamLocation& url, int cellWidth, int cellHeight, int firstCell,
                          int cellCount, int flags) {
  Ref<TImage> image =
      TImage::LoadAnim(url, cellWidth, cellHeight, firstCell, cellCount, ImageFlags(flags),
                       TDrav2DGraphics::mask_red, TDrav2DGraphics::mask_green, TDrav2DGraphics::mask_blue);
  AfterImageMade(image);
  return image;
}

Ref<TImage> CreateImage(int width, int height, int frames, int flags) {
  Ref<TImage> image =
      TImage::Create(width, height, frames, ImageFlags(flags) | IMAGE_DYNAMIC, TDrav2DGraphics::mask_red,
                     TDrav2DGraphics::mask_green, TDrav2DGraphics::mask_blue);
  AfterImageMade(image);
  return image;
}

void SetImageHandle(TImage* image, float x, float y) {
  if (!image) return;
  image->handle_x = x;
  image->handle_y = y;
}

void AutoMidHandle(int enable) { TDrav2DGraphics::auto_midhandle = enable; }

void AutoImageFlags(int flags) {
  // -1 means "use the auto flags" to the loaders, so it is never stored as them.
  if (flags != -1) TDrav2DGraphics::auto_imageflags = flags;
}

// A 48x48 image gets handle (24, 24), so it turns and scales about its middle.
void MidHandleImage(TImage* image) {
  if (image) SetImageHandle(image, float(image->width) * 0.5f, float(image->height) * 0.5f);
}

int ImageWidth(TImage* image) { return image ? image->width : 0; }
int ImageHeight(TImage* image) { return image ? image->height : 0; }

TPixmap* LockImage(TImage* image, int frame, int read, int write) {
  return image ? image->Lock(frame, read, write) : nullptr;
}

void UnlockImage(TImage*, int) {}

void GrabImage(TImage* image, int x, int y, int frame) {
  // Grabs the image's full size with its top-left at (x, y); a frame out of range is ignored.
  if (!G() || !image || frame < 0 || frame >= image->CountFrames()) return;
  Ref<TPixmap> pixmap = D()->GrabPixmap(x, y, image->width, image->height);
  if (!pixmap) return;
  // Masked images pass through MaskPixmap with the current mask colour, as at load time.
  if (image->flags & IMAGE_MASKED)
    pixmap = MaskPixmap(pixmap, TDrav2DGraphics::mask_red, TDrav2DGraphics::mask_green,
                        TDrav2DGraphics::mask_blue);
  image->SetPixmap(frame, pixmap);
}

void DrawPixmap(const TPixmap* pixmap, int x, int y) {
  if (G() && pixmap) D()->DrawPixmap(pixmap, x, y);
}

Ref<TPixmap> GrabPixmap(int x, int y, int width, int height) {
  return G() ? D()->GrabPixmap(x, y, width, height) : nullptr;
}
