// The contract between the 2D drawing layer and the driver that draws for it.
//
// A 2D driver is also a graphics driver: every graphics object it makes is a 2D
// context. Coordinates reaching the driver are device-independent floats in the
// virtual resolution, y down. (ix, iy, jx, jy) is the matrix of the last
// SetTransform: a point (x, y) lands at (x*ix + y*iy, x*jx + y*jy), and the
// translation (tx, ty) is added after it.
#pragma once

#include <vector>

#include "graphics/graphics.h"
#include "media/pixmap.h"

// Blend modes; any other value behaves as BLEND_SOLID.
inline constexpr int BLEND_MASK = 1;      // no blending, alpha below 0.5 discarded
inline constexpr int BLEND_SOLID = 2;     // no blending, no alpha test
inline constexpr int BLEND_ALPHA = 3;     // src * src alpha + dst * (1 - src alpha)
inline constexpr int BLEND_ADD = 4;       // src * src alpha + dst
inline constexpr int BLEND_MULTIPLY = 5;  // src * dst

// Image flags.
inline constexpr int IMAGE_MASKED = 1;     // pixels of the mask colour become transparent
inline constexpr int IMAGE_FILTERED = 2;   // bilinear filtering
inline constexpr int IMAGE_MIPMAPPED = 4;  // mipmaps
inline constexpr int IMAGE_DYNAMIC = 8;    // made by CreateImage; carried, not acted on

// One frame of an image on the GPU.
class TImageFrame : public Object {
 public:
  // Draws the source rectangle (sx, sy, sw, sh), in image pixels, onto the quad
  // (x0, y0)-(x1, y1), transformed by the current matrix, translated by (tx, ty).
  virtual void Draw(float x0, float y0, float x1, float y1, float tx, float ty, float sx, float sy, float sw,
                    float sh) = 0;
};

class TDrav2DDriver : public TGraphicsDriver {
 public:
  // A GPU copy of the pixmap, or null when none can be made.
  virtual Ref<TImageFrame> CreateFrameFromPixmap(TPixmap* pixmap, int flags) = 0;
  virtual void SetBlend(int blend) = 0;
  virtual void SetAlpha(float alpha) = 0;
  virtual void SetColor(int red, int green, int blue) = 0;
  virtual void SetClsColor(int red, int green, int blue) = 0;
  // Clip rectangle in device pixels, origin top-left.
  virtual void SetViewport(int x, int y, int width, int height) = 0;
  virtual void SetTransform(float ix, float iy, float jx, float jy) = 0;
  virtual void SetLineWidth(float width) = 0;
  virtual void Cls() = 0;
  // One pixel, untransformed.
  virtual void Plot(float x, float y) = 0;
  virtual void DrawLine(float x0, float y0, float x1, float y1, float tx, float ty) = 0;
  virtual void DrawRect(float x0, float y0, float x1, float y1, float tx, float ty) = 0;
  // The filled ellipse inscribed in the rectangle.
  virtual void DrawOval(float x0, float y0, float x1, float y1, float tx, float ty) = 0;
  // The points (xy[2k] + handle_x, xy[2k+1] + handle_y); fewer than three
  // points or an odd count draws nothing.
  virtual void DrawPoly(const std::vector<float>& xy, float handle_x, float handle_y, float tx, float ty) = 0;
  // Device pixels, top-left at (x, y), no transform.
  virtual void DrawPixmap(const TPixmap* pixmap, int x, int y) = 0;
  // Screen pixels as an RGBA pixmap, row 0 the top; null for an empty size.
  virtual Ref<TPixmap> GrabPixmap(int x, int y, int width, int height) = 0;
  // The virtual size that maps onto the whole drawable.
  virtual void SetResolution(float width, float height) = 0;
  // The context is about to close its surface (and with it the objects the
  // driver made in it).
  virtual void GraphicsClosing(TGraphics*) {}
};
