/*
 * Implements the 2D context's lifecycle and the process-wide current-context pointers that the
 * free drawing functions read. Create sizes a new context from the surface it wraps. MakeCurrent
 * publishes the context and its driver, then Validate replays every stored setting through the
 * free setters so the driver matches the context. Close clears the current pointers before it
 * notifies the driver and closes the surface. The static mask colour, auto-midhandle and
 * image-flag settings are shared by every context.
 */
#include "graphics/drav2d_graphics.h"

#include "graphics/drav2d.h"

namespace {
// MakeCurrent sets both pointers together and ClearCurrent clears both, so the free functions see
// either a context with its driver or neither.
TDrav2DGraphics* current_2d = nullptr;
TDrav2DDriver* current_driver = nullptr;
}  // namespace

Ref<TImageFont> TDrav2DGraphics::default_font;
int TDrav2DGraphics::mask_red = 0;
int TDrav2DGraphics::mask_green = 0;
int TDrav2DGraphics::mask_blue = 0;
int TDrav2DGraphics::auto_midhandle = 0;
int TDrav2DGraphics::auto_imageflags = IMAGE_MASKED | IMAGE_FILTERED;

TDrav2DDriver* Drav2DDriver() { return current_driver; }

void TDrav2DGraphics::GetSettings(int& width, int& height, int& depth, int& hertz, int& flags) {
  if (!_graphics) {
    width = height = depth = hertz = flags = 0;
    return;
  }
  _graphics->GetSettings(width, height, depth, hertz, flags);
}

void TDrav2DGraphics::Close() {
  if (!_graphics) return;
  // A closed context must not stay current: the free functions would draw
  // through a driver into a context that no longer exists.
  if (current_2d == this) ClearCurrent();
  if (_driver) _driver->GraphicsClosing(this);
  _graphics->Close();
  _graphics = nullptr;
  _driver = nullptr;
}

void TDrav2DGraphics::Validate() {
  int width, height, depth, hertz, flags;
  GetSettings(width, height, depth, hertz, flags);
  // Only a change of size resets the virtual resolution to the device size, with mouse scale 1.
  // Otherwise the virtual resolution chosen earlier is kept.
  if (width != g_width || height != g_height) {
    g_width = width;
    g_height = height;
    vres_width = float(width);
    vres_height = float(height);
    vres_mousexscale = vres_mouseyscale = 1;
  }
  // The setters act on the current context, so this replay reaches the driver because MakeCurrent
  // makes this context current before calling Validate.
  SetVirtualResolution(vres_width, vres_height);
  SetBlend(blend_mode);
  SetColor(color_red, color_green, color_blue);
  SetAlpha(color_alpha);
  SetClsColor(clscolor_red, clscolor_green, clscolor_blue);
  SetLineWidth(line_width);
  SetRotation(tform_rot);
  SetScale(tform_scale_x, tform_scale_y);
  SetViewport(viewport_x, viewport_y, viewport_w, viewport_h);
  SetOrigin(origin_x, origin_y);
  // The handle is stored negated, so it is negated back to the value SetHandle expects.
  SetHandle(-handle_x, -handle_y);
  SetImageFont(image_font);
}

void TDrav2DGraphics::MakeCurrent() {
  current_2d = this;
  current_driver = _driver;
  Validate();
  // Clearing and flipping twice wipes both buffers of a double-buffered surface, so neither buffer
  // shows old contents.
  if (!_setup) {
    Cls();
    Flip(0);
    Cls();
    Flip(0);
    _setup = 1;
  }
}

void TDrav2DGraphics::ClearCurrent() {
  current_2d = nullptr;
  current_driver = nullptr;
}

TDrav2DGraphics* TDrav2DGraphics::Current() { return current_2d; }

Ref<TDrav2DGraphics> TDrav2DGraphics::Create(Ref<TGraphics> g, TDrav2DDriver* d) {
  int width, height, depth, hertz, flags;
  g->GetSettings(width, height, depth, hertz, flags);
  if (!default_font) default_font = TImageFont::CreateDefault();
  Ref<TDrav2DGraphics> context(new TDrav2DGraphics());
  context->viewport_w = width;
  context->viewport_h = height;
  context->vres_width = float(width);
  context->vres_height = float(height);
  context->g_width = width;
  context->g_height = height;
  context->image_font = default_font;
  context->_graphics = std::move(g);
  context->_driver = d;
  return context;
}
