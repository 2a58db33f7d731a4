// The 2D context: a graphics object that carries the 2D drawing state. It wraps
// the surface a graphics driver made and belongs to the 2D driver that wrapped
// it. The state lives here so that a context selected again, or a context whose
// OpenGL state was replaced, can send all of it to the driver once more.
#pragma once

#include "graphics/drav2d_driver.h"
#include "graphics/image_font.h"

class TDrav2DGraphics : public TGraphics {
 public:
  int color_red = 255, color_green = 255, color_blue = 255;
  float color_alpha = 1;
  int clscolor_red = 0, clscolor_green = 0, clscolor_blue = 0;
  float line_width = 1;
  float tform_rot = 0;
  float tform_scale_x = 1, tform_scale_y = 1;
  float tform_ix = 1, tform_iy = 0, tform_jx = 0, tform_jy = 1;
  int viewport_x = 0, viewport_y = 0, viewport_w = 0, viewport_h = 0;  // virtual units
  float origin_x = 0, origin_y = 0;
  float handle_x = 0, handle_y = 0;  // stored negated
  Ref<TImageFont> image_font;
  int blend_mode = BLEND_MASK;
  float vres_width = 0, vres_height = 0;
  float vres_mousexscale = 1, vres_mouseyscale = 1;  // virtual units per device pixel
  int g_width = 0, g_height = 0;
  Ref<TGraphics> _graphics;
  TDrav2DDriver* _driver = nullptr;
  int _setup = 0;  // both buffers have been cleared once

  static Ref<TImageFont> default_font;
  static int mask_red, mask_green, mask_blue;
  static int auto_midhandle;
  static int auto_imageflags;

  ~TDrav2DGraphics() override { Close(); }

  TGraphicsDriver* Driver() override { return _driver; }
  void GetSettings(int& width, int& height, int& depth, int& hertz, int& flags) override;
  void Close() override;
  // Follows a change of the surface's size, then re-sends the whole state.
  virtual void Validate();
  // Makes this the current 2D context; the first time, both buffers are cleared.
  virtual void MakeCurrent();

  static void ClearCurrent();
  static TDrav2DGraphics* Current();
  static Ref<TDrav2DGraphics> Create(Ref<TGraphics> g, TDrav2DDriver* d);
};

// The driver of the current 2D context; null while none is current.
TDrav2DDriver* Drav2DDriver();
