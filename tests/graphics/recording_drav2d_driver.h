// A 2D driver that draws nothing and records what the 2D layer sends it, with
// the corners of every shape already transformed the way a driver must.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/drav2d.h"
#include "graphics/image_font.h"

struct Point2 {
  float x, y;
};

// One shape as the driver received it; only image draws fill the source rectangle, which stays
// zero for every other kind.
struct RecordedDraw {
  std::string what;                      // "rect", "oval", "line", "poly", "plot", "image"
  std::vector<Point2> points;            // transformed and translated corners
  float sx = 0, sy = 0, sw = 0, sh = 0;  // source rectangle of an image draw
};

// Reports the size it was made with and zero for depth, hertz and flags; closing does nothing.
class RecordingSurface : public TGraphics {
 public:
  RecordingSurface(TGraphicsDriver* d, int w, int h) : driver(d), width(w), height(h) {}
  TGraphicsDriver* Driver() override { return driver; }
  void GetSettings(int& w, int& h, int& depth, int& hertz, int& flags) override {
    w = width, h = height, depth = 0, hertz = 0, flags = 0;
  }
  void Close() override {}
  TGraphicsDriver* driver;
  int width, height;
};

class RecordingDrav2DDriver : public TDrav2DDriver {
 public:
  // An image frame whose draws go into its driver's list as an "image" quad plus the source
  // rectangle; it holds a plain pointer, so the driver must outlive it.
  struct Frame : TImageFrame {
    Frame(RecordingDrav2DDriver* d) : driver(d) {}
    void Draw(float x0, float y0, float x1, float y1, float tx, float ty, float sx, float sy, float sw,
              float sh) override {
      RecordedDraw draw = driver->Quad("image", x0, y0, x1, y1, tx, ty);
      draw.sx = sx, draw.sy = sy, draw.sw = sw, draw.sh = sh;
      driver->draws.push_back(draw);
    }
    RecordingDrav2DDriver* driver;
  };

  std::vector<TGraphicsMode> GraphicsModes() override { return {}; }
  Ref<TGraphics> AttachGraphics(intptr_t, int) override { return nullptr; }
  // Wrapping the surface in a TDrav2DGraphics bound to this driver makes the 2D layer send its
  // calls here.
  Ref<TGraphics> CreateGraphics(int w, int h, int, int, int) override {
    return TDrav2DGraphics::Create(Ref<TGraphics>(new RecordingSurface(this, w, h)), this);
  }
  // Only a TDrav2DGraphics becomes current; anything else, null included, clears the current
  // context, which TearDown relies on.
  void SetGraphics(TGraphics* g) override {
    if (auto* context = dynamic_cast<TDrav2DGraphics*>(g))
      context->MakeCurrent();
    else
      TDrav2DGraphics::ClearCurrent();
  }
  void Flip(int) override { ++flips; }

  // Counts frames and keeps the last pixmap so tests can see what was turned into a frame; every
  // frame records into this driver's one list.
  Ref<TImageFrame> CreateFrameFromPixmap(TPixmap* pixmap, int) override {
    ++frames_made;
    last_pixmap = pixmap;
    return Ref<TImageFrame>(new Frame(this));
  }
  void SetBlend(int b) override { calls.push_back("blend " + std::to_string(b)); }
  void SetAlpha(float) override { calls.push_back("alpha"); }
  void SetColor(int, int, int) override { calls.push_back("color"); }
  void SetClsColor(int, int, int) override { calls.push_back("clscolor"); }
  void SetViewport(int x, int y, int w, int h) override {
    calls.push_back("viewport");
    viewport[0] = x, viewport[1] = y, viewport[2] = w, viewport[3] = h;
  }
  void SetTransform(float a, float b, float c, float d) override {
    calls.push_back("transform");
    ix = a, iy = b, jx = c, jy = d;
  }
  void SetLineWidth(float) override { calls.push_back("linewidth"); }
  void Cls() override { calls.push_back("cls"); }
  // Plot points are stored as given, without the transform.
  void Plot(float x, float y) override { draws.push_back({"plot", {{x, y}}}); }
  void DrawLine(float x0, float y0, float x1, float y1, float tx, float ty) override {
    draws.push_back({"line", {T(x0, y0, tx, ty), T(x1, y1, tx, ty)}});
  }
  void DrawRect(float x0, float y0, float x1, float y1, float tx, float ty) override {
    draws.push_back(Quad("rect", x0, y0, x1, y1, tx, ty));
  }
  void DrawOval(float x0, float y0, float x1, float y1, float tx, float ty) override {
    draws.push_back(Quad("oval", x0, y0, x1, y1, tx, ty));
  }
  // Coordinates come in x, y pairs, and the handle is added before transforming; the k + 1 bound
  // drops a trailing odd value.
  void DrawPoly(const std::vector<float>& xy, float hx, float hy, float tx, float ty) override {
    RecordedDraw draw{"poly", {}};
    for (size_t k = 0; k + 1 < xy.size(); k += 2)
      draw.points.push_back(T(xy[k] + hx, xy[k + 1] + hy, tx, ty));
    draws.push_back(draw);
  }
  void DrawPixmap(const TPixmap*, int x, int y) override {
    draws.push_back({"pixmap", {{float(x), float(y)}}});
  }
  // Hands back a black RGB pixmap of the asked size, since nothing is ever drawn.
  Ref<TPixmap> GrabPixmap(int, int, int w, int h) override {
    Ref<TPixmap> p = CreatePixmap(w, h, PF_RGB888);
    p->ClearPixels(0);
    return p;
  }
  void SetResolution(float w, float h) override {
    calls.push_back("resolution");
    resolution[0] = w, resolution[1] = h;
  }

  // Applies the stored 2 x 2 matrix, then translates: with ix = 2, jy = 3 and the rest 0, (1, 1)
  // moved by (10, 20) becomes (12, 23).
  Point2 T(float x, float y, float tx, float ty) const {
    return {x * ix + y * iy + tx, x * jx + y * jy + ty};
  }
  // Corners run (x0, y0), (x1, y0), (x1, y1), (x0, y1), so points[0] and points[2] are opposite
  // corners.
  RecordedDraw Quad(const char* what, float x0, float y0, float x1, float y1, float tx, float ty) const {
    return {what, {T(x0, y0, tx, ty), T(x1, y0, tx, ty), T(x1, y1, tx, ty), T(x0, y1, tx, ty)}};
  }

  // Identity until the 2D layer calls SetTransform.
  float ix = 1, iy = 0, jx = 0, jy = 1;
  int viewport[4] = {};
  float resolution[2] = {};
  int flips = 0;
  int frames_made = 0;
  Ref<TPixmap> last_pixmap;
  std::vector<std::string> calls;
  std::vector<RecordedDraw> draws;
};

// Tests of the 2D layer over the recording driver: a current 320 x 240
// graphics object made through it, undone afterwards.
class RecordingDrav2DTest : public ::testing::Test {
 protected:
  // The driver must be installed before CreateGraphics, which builds the context through it; the
  // ASSERT ends the test if none was made.
  void SetUp() override {
    RegisterKelvoFont();
    driver = new RecordingDrav2DDriver();
    SetGraphicsDriver(driver, GFX_DOUBLE_BUFFER);
    g = CreateGraphics(320, 240, 0, 0, 0);
    ASSERT_TRUE(g);
    SetGraphics(g);
  }
  // The context is cleared before the driver is removed, so nothing current is left pointing at a
  // driver that is gone.
  void TearDown() override {
    SetGraphics(nullptr);
    SetGraphicsDriver(nullptr);
  }

  // Held by reference so frames that keep a plain pointer to it stay valid for the whole test.
  Ref<RecordingDrav2DDriver> driver;
  Ref<TGraphics> g;
};
