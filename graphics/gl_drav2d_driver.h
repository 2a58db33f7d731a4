// The OpenGL 2D driver: the graphics driver the engine runs on. It hands
// windows, contexts and flips to the OpenGL graphics driver, wraps each
// graphics object in a 2D context, and draws the 2D layer with fixed-function
// OpenGL in a y-down projection of one unit per virtual pixel.
#pragma once

#include "graphics/drav2d_graphics.h"

class TGLDrav2DDriver : public TDrav2DDriver {
 public:
  std::vector<TGraphicsMode> GraphicsModes() override;
  Ref<TGraphics> AttachGraphics(intptr_t widget, int flags) override;
  Ref<TGraphics> CreateGraphics(int width, int height, int depth, int hertz, int flags) override;
  void SetGraphics(TGraphics* g) override;
  void Flip(int sync) override;

  Ref<TImageFrame> CreateFrameFromPixmap(TPixmap* pixmap, int flags) override;
  void SetBlend(int blend) override;
  void SetAlpha(float alpha) override;
  void SetColor(int red, int green, int blue) override;
  void SetClsColor(int red, int green, int blue) override;
  void SetViewport(int x, int y, int width, int height) override;
  void SetTransform(float ix, float iy, float jx, float jy) override;
  void SetLineWidth(float width) override;
  void Cls() override;
  void Plot(float x, float y) override;
  void DrawLine(float x0, float y0, float x1, float y1, float tx, float ty) override;
  void DrawRect(float x0, float y0, float x1, float y1, float tx, float ty) override;
  void DrawOval(float x0, float y0, float x1, float y1, float tx, float ty) override;
  void DrawPoly(const std::vector<float>& xy, float handle_x, float handle_y, float tx, float ty) override;
  void DrawPixmap(const TPixmap* pixmap, int x, int y) override;
  Ref<TPixmap> GrabPixmap(int x, int y, int width, int height) override;
  void SetResolution(float width, float height) override;
  void GraphicsClosing(TGraphics* g) override;

  // Null when there is no OpenGL graphics driver.
  TGLDrav2DDriver* Create();
  // Forgets the cached OpenGL state and sets a y-down pixel projection over g.
  void ResetGLContext(TGraphics* g);
  std::string ToString() const override { return "OpenGL"; }

 private:
  Ref<TGraphics> Wrap(Ref<TGraphics> g);
};

TGLDrav2DDriver* GLDrav2DDriver();

// The number of segments DrawOval uses for a box of that size: a multiple of 4,
// at least 12, at most 16384.
int OvalSegments(float width, float height);

// Module start-up: registers the built-in font and selects the OpenGL 2D driver.
void InitGLDrav2D();
