// The 2D layer's state on the engine's display: what was set between
// BeginDrav2D and EndDrav2D is still in force at the next BeginDrav2D, after
// a 3D render has changed the OpenGL state in between.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

#include "engine/ostrel.h"
#include "graphics/drav2d.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
using RGB = std::array<int, 3>;

RGB Pixel(int x, int y) {
  unsigned char rgba[4] = {};
  glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2]};
}

void ExpectNear(RGB actual, RGB expected, const char* where) {
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1) << where << " channel " << i;
}

class Drav2DOverWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngine();
    ASSERT_EQ(Graphics3D(kWidth, kHeight, 0, 2, 0, -1), 1);
  }
  void TearDown() override {
    ClearWorld();
    EndGraphics();
  }
};

TEST_F(Drav2DOverWorld, StateSurvivesARenderBetweenTheBlocks) {
  Ref<TPixmap> picture = CreatePixmap(8, 8, PF_RGBA8888);
  picture->ClearPixels(int(0xFFFFFFFFu));
  Ref<TImage> image = LoadImage(picture, 0);

  BeginDrav2D();
  SetBlend(BLEND_ALPHA);
  SetColor(255, 0, 0);
  SetAlpha(0.5f);
  SetViewport(0, 0, 100, 100);
  SetOrigin(20, 20);
  DrawImage(image, 0, 0);  // binds the image's texture
  EndDrav2D();

  TCamera* camera = CreateCamera();
  CameraClsColor(camera, 0, 0, 255);
  TMesh* cube = CreateCube();
  PositionEntity(cube, 0, 0, 5);
  Ref<TTexture> texture = CreateTexture(16, 16);
  EntityTexture(cube, texture);
  RenderWorld();
  EXPECT_EQ(Pixel(150, 5), (RGB{0, 0, 255}));

  BeginDrav2D();
  EXPECT_EQ(GetBlend(), BLEND_ALPHA);
  DrawImage(image, 90, -15);  // at (110, 5): outside the viewport
  DrawImage(image, 60, 0);    // at (80, 20): red at half alpha over the blue clear
  DrawRect(-20, 60, 8, 8);    // at (0, 80), untextured
  EndDrav2D();
  ExpectNear(Pixel(82, 22), {127, 0, 128}, "image");
  ExpectNear(Pixel(2, 82), {127, 0, 128}, "rectangle");
  ExpectNear(Pixel(112, 7), {0, 0, 255}, "clipped");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
