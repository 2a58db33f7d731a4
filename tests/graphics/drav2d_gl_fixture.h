// A 320x240 window opened through the OpenGL 2D driver, and pixel reads with y
// counted from the top as the 2D layer counts it.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

#include "core/app.h"
#include "graphics/drav2d.h"
#include "graphics/gl_drav2d_driver.h"

class Drav2DWindow : public ::testing::Test {
 public:
  static constexpr int kWidth = 320, kHeight = 240;
  using RGB = std::array<int, 3>;

 protected:
  void SetUp() override {
    SetAppTitle("2D Test");
    InitGLDrav2D();
    SetGraphicsDriver(GLDrav2DDriver(), GFX_DOUBLE_BUFFER);
    ASSERT_TRUE(Graphics(kWidth, kHeight, 0, 0, 0));
  }
  void TearDown() override { EndGraphics(); }

  static RGB Pixel(int x, int y) {
    unsigned char rgba[4] = {};
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }
  // Counts the pixels of the rectangle that have the colour.
  static int CountColour(int x0, int y0, int x1, int y1, RGB colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Pixel(x, y) == colour;
    return n;
  }
};
