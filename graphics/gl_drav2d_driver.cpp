/*
 * Draws the 2D layer with immediate-mode OpenGL and hands modes, surfaces, selection and flips to
 * the OpenGL graphics driver. Wrap turns each surface into a 2D context and records a
 * texture-context serial for it. SetGraphics selects the surface, switches textures to that
 * serial, resets the GL state and projection, then MakeCurrent replays the context's settings.
 * Shapes pass their vertices through Vertex, which applies the matrix held in the shared GLDrav2D
 * state. GraphicsClosing drops the serial and releases its textures.
 */
#include "graphics/gl_drav2d_driver.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "graphics/gl_drav2d_state.h"
#include "graphics/gl_graphics.h"
#include "graphics/gl_image_frame.h"
#include "graphics/gl_textures.h"
#include "media/pixmap_ops.h"

namespace {

// The serial of each open 2D context's OpenGL context.
struct ContextSerial {
  TGraphics* graphics;
  int serial;
};
// Wrap adds one entry per context and GraphicsClosing removes it; lookups are linear.
std::vector<ContextSerial> context_serials;

int SerialOf(TGraphics* g) {
  for (const ContextSerial& c : context_serials)
    if (c.graphics == g) return c.serial;
  // 0 means not found. SetGraphics then uses texture context 0, and GraphicsClosing releases
  // nothing.
  return 0;
}

unsigned char ClampByte(int v) { return (unsigned char)std::clamp(v, 0, 255); }

void Vertex(float x, float y, float tx, float ty) {
  const GLDrav2DState& s = GLDrav2D();
  // With ix=0, iy=-1, jx=1, jy=0 and translation (100, 100), the point (10, 0) lands at (0+100,
  // 10+100) = (100, 110).
  glVertex2f(x * s.ix + y * s.iy + tx, x * s.jx + y * s.jy + ty);
}

constexpr int kMaxOvalSegments = 16384;

}  // namespace

int OvalSegments(float width, float height) {
  // The segment count is half-width plus half-height, at least 12, capped at 16384, then rounded
  // down to a multiple of 4 so the points at 0, 90, 180 and 270 degrees lie on the axes. For
  // example, 30x12 gives 21, which becomes 20, and 5x5 gives 5, which becomes 12. The comparison
  // comes before the int conversion so huge or infinite sizes never reach it.
  const float extent = std::fabs(width / 2) + std::fabs(height / 2);
  if (std::isnan(extent)) return 12;
  const int segments = extent < float(kMaxOvalSegments) ? std::max(int(extent), 12) : kMaxOvalSegments;
  return segments & ~3;
}

std::vector<TGraphicsMode> TGLDrav2DDriver::GraphicsModes() { return GLGraphicsDriver()->GraphicsModes(); }

Ref<TGraphics> TGLDrav2DDriver::Wrap(Ref<TGraphics> g) {
  if (!g) return nullptr;
  Ref<TDrav2DGraphics> context = TDrav2DGraphics::Create(g, this);
  // SetGraphics reuses this serial and GraphicsClosing releases it.
  context_serials.push_back({context.get(), GLTexturesNewContext()});
  return context;
}

Ref<TGraphics> TGLDrav2DDriver::AttachGraphics(intptr_t widget, int flags) {
  return Wrap(GLGraphicsDriver()->AttachGraphics(widget, flags));
}

Ref<TGraphics> TGLDrav2DDriver::CreateGraphics(int width, int height, int depth, int hertz, int flags) {
  return Wrap(GLGraphicsDriver()->CreateGraphics(width, height, depth, hertz, flags));
}

void TGLDrav2DDriver::GraphicsClosing(TGraphics* g) {
  // The serial is read before the entry is erased; a graphics object never wrapped here gives 0
  // and releases nothing.
  const int serial = SerialOf(g);
  std::erase_if(context_serials, [g](const ContextSerial& c) { return c.graphics == g; });
  if (serial) GLTexturesContextClosed(serial);
}

void TGLDrav2DDriver::SetGraphics(TGraphics* g) {
  auto* context = dynamic_cast<TDrav2DGraphics*>(g);
  // Anything that is not a 2D context, null included, deselects everything: no current context,
  // texture context 0 and no GL surface.
  if (!context) {
    TDrav2DGraphics::ClearCurrent();
    GLTexturesUseContext(0);
    GLGraphicsDriver()->SetGraphics(nullptr);
    return;
  }
  GLGraphicsDriver()->SetGraphics(context->_graphics.get());
  GLTexturesUseContext(SerialOf(context));
  // The GL state and projection are reset first, so that MakeCurrent replays the stored settings
  // onto a known state.
  ResetGLContext(context);
  context->MakeCurrent();
}

void TGLDrav2DDriver::Flip(int sync) { GLGraphicsDriver()->Flip(sync); }

Ref<TImageFrame> TGLDrav2DDriver::CreateFrameFromPixmap(TPixmap* pixmap, int flags) {
  return TGLImageFrame::CreateFromPixmap(pixmap, flags);
}

void TGLDrav2DDriver::SetBlend(int blend) { ApplyBlend(blend); }

void TGLDrav2DDriver::SetAlpha(float alpha) {
  GLDrav2DState& s = GLDrav2D();
  // NaN counts as 0; the comparisons below are false for it.
  const float a = alpha > 0 ? std::min(alpha, 1.0f) : 0.0f;
  // For example, alpha 0.5 gives 127.5, which truncates to 127.
  s.DrawColor[3] = (unsigned char)(a * 255);
  glColor4ubv(s.DrawColor);
}

void TGLDrav2DDriver::SetColor(int red, int green, int blue) {
  GLDrav2DState& s = GLDrav2D();
  s.DrawColor[0] = ClampByte(red);
  s.DrawColor[1] = ClampByte(green);
  s.DrawColor[2] = ClampByte(blue);
  glColor4ubv(s.DrawColor);
}

void TGLDrav2DDriver::SetClsColor(int red, int green, int blue) {
  glClearColor(ClampByte(red) / 255.0f, ClampByte(green) / 255.0f, ClampByte(blue) / 255.0f, 1);
}

void TGLDrav2DDriver::SetViewport(int x, int y, int width, int height) {
  if (x == 0 && y == 0 && width == GraphicsWidth() && height == GraphicsHeight()) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  // glScissor measures y from the bottom, so the rectangle is flipped. On a 600-high surface,
  // y=100 and height=200 give a bottom of 300. The 64-bit sum and the clamp keep extreme values
  // from overflowing, and negative sizes become 0.
  const int64_t bottom = int64_t(GraphicsHeight()) - y - height;
  glScissor(x, GLint(std::clamp<int64_t>(bottom, INT32_MIN, INT32_MAX)), std::max(width, 0),
            std::max(height, 0));
}

void TGLDrav2DDriver::SetTransform(float ix, float iy, float jx, float jy) {
  GLDrav2DState& s = GLDrav2D();
  s.ix = ix;
  s.iy = iy;
  s.jx = jx;
  s.jy = jy;
}

void TGLDrav2DDriver::SetLineWidth(float width) { glLineWidth(width); }

void TGLDrav2DDriver::Cls() { glClear(GL_COLOR_BUFFER_BIT); }

void TGLDrav2DDriver::Plot(float x, float y) {
  DisableTex();
  glBegin(GL_POINTS);
  // The half-pixel offset aims at the pixel centre, so integer coordinates hit exactly one pixel;
  // lines below use the same offset.
  glVertex2f(x + 0.5f, y + 0.5f);
  glEnd();
}

void TGLDrav2DDriver::DrawLine(float x0, float y0, float x1, float y1, float tx, float ty) {
  DisableTex();
  glBegin(GL_LINES);
  Vertex(x0, y0, tx + 0.5f, ty + 0.5f);
  Vertex(x1, y1, tx + 0.5f, ty + 0.5f);
  glEnd();
}

void TGLDrav2DDriver::DrawRect(float x0, float y0, float x1, float y1, float tx, float ty) {
  DisableTex();
  glBegin(GL_QUADS);
  Vertex(x0, y0, tx, ty);
  Vertex(x1, y0, tx, ty);
  Vertex(x1, y1, tx, ty);
  Vertex(x0, y1, tx, ty);
  glEnd();
}

void TGLDrav2DDriver::DrawOval(float x0, float y0, float x1, float y1, float tx, float ty) {
  const float xr = (x1 - x0) / 2, yr = (y1 - y0) / 2;
  const float cx = x0 + xr, cy = y0 + yr;
  const int segments = OvalSegments(x1 - x0, y1 - y0);
  DisableTex();
  glBegin(GL_POLYGON);
  for (int i = 0; i < segments; ++i) {
    // The angle is computed in double. y is subtracted because the projection is y-down.
    const double theta = double(i) * 2 * std::numbers::pi / segments;
    Vertex(cx + float(std::cos(theta)) * xr, cy - float(std::sin(theta)) * yr, tx, ty);
  }
  glEnd();
}

void TGLDrav2DDriver::DrawPoly(const std::vector<float>& xy, float handle_x, float handle_y, float tx,
                               float ty) {
  if (xy.size() < 6 || xy.size() % 2 != 0) return;
  DisableTex();
  glBegin(GL_POLYGON);
  for (size_t k = 0; k < xy.size(); k += 2) Vertex(xy[k] + handle_x, xy[k + 1] + handle_y, tx, ty);
  glEnd();
}

void TGLDrav2DDriver::DrawPixmap(const TPixmap* pixmap, int x, int y) {
  if (!pixmap || pixmap->width <= 0 || pixmap->height <= 0) return;
  const int blend = GLDrav2D().StateBlend;
  DisableTex();
  ApplyBlend(BLEND_SOLID);
  Ref<TPixmap> rgba(const_cast<TPixmap*>(pixmap));
  if (rgba->format != PF_RGBA8888) rgba = rgba->Convert(PF_RGBA8888);
  // The negative zoom draws rows downward, so pixmap row 0 lands at the top. The null glBitmap
  // only moves the raster position from the top-left by (x, -y) window pixels, so placement works
  // even where (x, y) itself would make the raster position invalid.
  glPixelZoom(1, -1);
  glRasterPos2i(0, 0);
  glBitmap(0, 0, 0, 0, float(x), float(-y), nullptr);
  // The row length in pixels lets padded rows be read at their pitch.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glDrawPixels(rgba->width, rgba->height, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelZoom(1, 1);
  ApplyBlend(blend);
}

Ref<TPixmap> TGLDrav2DDriver::GrabPixmap(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  Ref<TPixmap> pixmap = CreatePixmap(width, height, PF_RGBA8888, 4);
  if (!pixmap) return nullptr;
  // Pixels outside the window are not written by OpenGL.
  pixmap->ClearPixels(0);
  const int blend = GLDrav2D().StateBlend;
  ApplyBlend(BLEND_SOLID);
  glPixelStorei(GL_PACK_ROW_LENGTH, pixmap->pitch / 4);
  // glReadPixels takes the bottom row's y: on a 600-high surface, y=0 and height=100 read from row
  // 500. Rows arrive bottom-up, and YFlipPixmap puts row 0 at the top.
  glReadPixels(x, GraphicsHeight() - height - y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixmap->pixels);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  ApplyBlend(blend);
  return YFlipPixmap(pixmap);
}

void TGLDrav2DDriver::SetResolution(float width, float height) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Maps (0, 0) to the top-left and (width, height) to the bottom-right whatever the device size,
  // so one unit is one virtual pixel.
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
}

TGLDrav2DDriver* TGLDrav2DDriver::Create() { return GLGraphicsDriver() ? this : nullptr; }

void TGLDrav2DDriver::ResetGLContext(TGraphics* g) {
  int w, h, depth, hertz, flags;
  g->GetSettings(w, h, depth, hertz, flags);
  ResetGLState();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, w, h, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glViewport(0, 0, w, h);
}

TGLDrav2DDriver* GLDrav2DDriver() {
  static TGLDrav2DDriver* driver = (new TGLDrav2DDriver())->Create();  // lives for the whole run
  return driver;
}

void InitGLDrav2D() {
  static bool done = false;
  // Repeated calls register the font and select the driver only once.
  if (done) return;
  done = true;
  InitGLGraphics();
  RegisterKelvoFont();
  // The driver is selected only when the OpenGL graphics driver exists.
  if (GLDrav2DDriver()) SetGraphicsDriver(GLDrav2DDriver(), GFX_DOUBLE_BUFFER);
}
