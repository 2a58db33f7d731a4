// Picking through the window with cameras that rendered on a real 800×600
// display. With the default zoom the horizontal field of view is 90°, so a
// full-window camera puts a point (x, y, z) in front of it at window pixel
// (400 + 400 x / z, 300 - 400 y / z), counted from the top-left corner.
#include <gtest/gtest.h>

#include "engine/ostrel.h"
#include "engine/pick/pick.h"

namespace {

class CameraPickGL : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngine();
    ASSERT_EQ(Graphics3D(800, 600, 0, 2, 60, -1), 1);
  }
  void TearDown() override {
    ClearWorld();
    EndGraphics();
  }
  static TPivot* Sphere(float x, float y, float z) {
    TPivot* p = CreatePivot();
    PositionEntity(p, x, y, z);
    EntityPickMode(p, 1);
    return p;
  }
};

TEST_F(CameraPickGL, WindowPointsPickWhatTheyShow) {
  TCamera* camera = CreateCamera();
  TPivot* ahead = Sphere(0, 0, 10);
  TPivot* right = Sphere(5, 0, 10);
  TPivot* up = Sphere(0, 3, 10);
  RenderWorld();
  struct Case {
    float x, y;
    TEntity* want;
  } cases[] = {
      {400, 300, ahead}, {600, 300, right}, {400, 180, up}, {200, 300, nullptr}, {400, 500, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "window point " << c.x << " " << c.y);
    EXPECT_EQ(CameraPick(camera, c.x, c.y), c.want);
  }
  // Along the view axis the line runs from the near plane (z 1) to the far
  // one (z 1000) and meets the sphere's front at z 9.
  ASSERT_EQ(CameraPick(camera, 400, 300), ahead);
  EXPECT_NEAR(PickedX(), 0, 1e-3);
  EXPECT_NEAR(PickedY(), 0, 1e-3);
  EXPECT_NEAR(PickedZ(), 9, 1e-3);
  EXPECT_NEAR(PickedNZ(), -1, 1e-4);
  EXPECT_NEAR(PickedTime(), 8.0 / 999, 1e-5);
}

TEST_F(CameraPickGL, PointsAreInTheWindowAndTheCameraAsItWasDrawn) {
  TCamera* camera = CreateCamera();
  CameraViewport(camera, 0, 0, 400, 300);  // the top-left quarter
  TPivot* ahead = Sphere(0, 0, 10);
  RenderWorld();
  EXPECT_EQ(CameraPick(camera, 200, 150), ahead);
  EXPECT_EQ(CameraPick(camera, 400, 300), nullptr);
  // Moving the camera shows only at its next render.
  PositionEntity(camera, 20, 0, 0);
  EXPECT_EQ(CameraPick(camera, 200, 150), ahead);
  RenderWorld();
  EXPECT_EQ(CameraPick(camera, 200, 150), nullptr);
}

TEST_F(CameraPickGL, ACameraWithoutMatricesMissesAndKeepsTheLastPoint) {
  TCamera* camera = CreateCamera();
  Sphere(0, 0, 10);
  RenderWorld();
  ASSERT_NE(CameraPick(camera, 400, 300), nullptr);
  // A copy has no matrices until it renders itself.
  auto* copy = static_cast<TCamera*>(CopyEntity(camera));
  EXPECT_EQ(CameraPick(copy, 400, 300), nullptr);
  EXPECT_EQ(PickedEntity(), nullptr);
  EXPECT_EQ(PickedTime(), 1);
  EXPECT_NEAR(PickedZ(), 9, 1e-3);
  RenderWorld();
  EXPECT_NE(CameraPick(copy, 400, 300), nullptr);
}

TEST_F(CameraPickGL, ClearWorldEmptiesThePickableListAndTheResults) {
  TCamera* camera = CreateCamera();
  Sphere(0, 0, 10);
  RenderWorld();
  ASSERT_NE(CameraPick(camera, 400, 300), nullptr);
  ClearWorld();
  EXPECT_EQ(TPick::ent_list->Count(), 0);
  EXPECT_EQ(PickedEntity(), nullptr);
  EXPECT_EQ(PickedSurface(), nullptr);
}

}  // namespace
