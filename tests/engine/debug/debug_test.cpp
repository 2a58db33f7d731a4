// The inspector's work that needs no display: its sphere and surface copy,
// handle checks, and the debug log's texture message.
#include "engine/debug/debug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/runtime_error.h"
#include "engine/global.h"
#include "engine/material/texture.h"
#include "engine/scene/mesh.h"
#include "tests/engine/engine_fixture.h"

namespace {

// TDebug's fields are static and outlive each test, so every test resets them: the first page
// (info 1), the selected entity itself (cno 0), no surface (surf_no 0), and the sphere and overlay
// switched on.
class DebugTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TDebug::cno = 0;
    TDebug::surf_no = 0;
    TDebug::info = 1;
    TDebug::show_ents = 1;
  }
};

TEST_F(DebugTest, SphereSitsOnTheBoundsCentreScaledByTheLargestAxis) {
  // A cube spanning -1..1 moved by (2, 0, 0) in its own space: bounds centre
  // (2, 0, 0), cull radius sqrt 3. Placed at (1, 2, 3) and scaled (1, 3, 2),
  // the centre lands at (3, 2, 3) and the scale is 3 sqrt 3.
  TMesh* cube = TMesh::CreateCube();
  cube->PositionMesh(2, 0, 0);
  cube->PositionEntity(1, 2, 3, 0);
  cube->ScaleEntity(1, 3, 2, 0);
  // The bounds centre (2, 0, 0) goes through the entity's scale and position: x 2·1 + 1 = 3, y 0·3
  // + 2 = 2, z 0·2 + 3 = 3.
  TDebug::UpdateBoundingSphere(cube);
  TMesh* sphere = TDebug::bounding_sphere.get();
  ASSERT_NE(sphere, nullptr);
  EXPECT_FALSE(sphere->Hidden());
  EXPECT_NEAR(sphere->EntityX(1), 3, 1e-5);
  EXPECT_NEAR(sphere->EntityY(1), 2, 1e-5);
  EXPECT_NEAR(sphere->EntityZ(1), 3, 1e-5);
  // The largest axis scale, 3, times the cull radius sqrt 3 ≈ 1.732 gives about 5.196.
  const float s = 3 * std::sqrt(3.0f);
  EXPECT_NEAR(sphere->EntityScaleX(1), s, 1e-4);
  EXPECT_NEAR(sphere->EntityScaleY(1), s, 1e-4);
  EXPECT_NEAR(sphere->EntityScaleZ(1), s, 1e-4);
  EXPECT_NEAR(sphere->brush->alpha, 0.25f, 1e-6);
  EXPECT_EQ(sphere->brush->red, 1.0f);
  EXPECT_EQ(sphere->brush->green, 0.0f);

  // A mirrored scale: the largest signed value wins and is made positive.
  cube->ScaleEntity(-4, 1, 0.5f, 0);
  TDebug::UpdateBoundingSphere(cube);
  // With scales -4, 1 and 0.5 the largest signed value is 1, so the result is 1 · sqrt 3. Taking
  // the largest magnitude would give 4 sqrt 3 instead.
  EXPECT_NEAR(sphere->EntityScaleX(1), std::sqrt(3.0f), 1e-4);
}

TEST_F(DebugTest, SphereHidesForAPivotAndWhenSwitchedOff) {
  TMesh* cube = TMesh::CreateCube();
  // A pivot hides the sphere even with show_ents on.
  TDebug::UpdateBoundingSphere(Pivot());
  EXPECT_TRUE(TDebug::bounding_sphere->Hidden());
  TDebug::show_ents = 0;
  // With show_ents 0 a mesh hides the sphere too. Only a later call with show_ents back at 1 shows
  // it again.
  TDebug::UpdateBoundingSphere(cube);
  EXPECT_TRUE(TDebug::bounding_sphere->Hidden());
  TDebug::show_ents = 1;
  TDebug::UpdateBoundingSphere(cube);
  EXPECT_FALSE(TDebug::bounding_sphere->Hidden());
}

TEST_F(DebugTest, OverlayCopiesTheSurfaceIntoWorldSpace) {
  TMesh* mesh = TMesh::CreateMesh();
  TSurface* surface = mesh->CreateSurface();
  surface->AddVertex(0, 0, 0);
  surface->AddVertex(1, 0, 0);
  surface->AddVertex(0, 1, 0);
  surface->AddVertex(0, 0, 1);
  surface->AddTriangle(0, 1, 2);
  surface->AddTriangle(3, 2, 1);
  mesh->PositionEntity(10, 0, 5, 0);
  mesh->ScaleEntity(2, 2, 2, 0);
  // The source has 4 vertices and 2 triangles. The copy gets one vertex per triangle corner, so 6.
  TDebug::UpdateSurface(mesh, surface);

  TSurface& copy = *TDebug::debug_surf;
  EXPECT_FALSE(TDebug::debug_mesh->Hidden());
  EXPECT_EQ(TDebug::debug_mesh->order, -99);
  EXPECT_NEAR(TDebug::debug_mesh->brush->alpha, 0.5f, 1e-6);
  ASSERT_EQ(copy.CountVertices(), 6);
  ASSERT_EQ(copy.CountTriangles(), 2);
  // Corner by corner, in the triangles' order: source (x, y, z) at 2 (x, y, z) + (10, 0, 5).
  const float want[6][3] = {{10, 0, 5}, {12, 0, 5}, {10, 2, 5}, {10, 0, 7}, {10, 2, 5}, {12, 0, 5}};
  for (int v = 0; v < 6; ++v) {
    EXPECT_NEAR(copy.VertexX(v), want[v][0], 1e-5) << v;
    EXPECT_NEAR(copy.VertexY(v), want[v][1], 1e-5) << v;
    EXPECT_NEAR(copy.VertexZ(v), want[v][2], 1e-5) << v;
    EXPECT_EQ(copy.VertexU(v), 0.0f);
  }
  // Triangle t uses only its own corners 3t, 3t+1 and 3t+2, so no vertex is shared between
  // triangles in this form.
  for (int t = 0; t < 2; ++t)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(copy.TriangleVertex(t, c), 3 * t + c);

  // The next call starts from an empty surface; none hides the overlay.
  TDebug::UpdateSurface(mesh, mesh->CreateSurface());
  EXPECT_EQ(copy.CountVertices(), 0);
  EXPECT_EQ(copy.CountTriangles(), 0);
  EXPECT_FALSE(TDebug::debug_mesh->Hidden());
  // A null surface hides the overlay, unlike an empty one.
  TDebug::UpdateSurface(mesh, nullptr);
  EXPECT_TRUE(TDebug::debug_mesh->Hidden());
}

TEST_F(DebugTest, OverlayOfMoreTrianglesThanSixteenBitCornersAllowShares) {
  // 30000 triangles would need 90000 vertices at three per triangle: more
  // than a surface can address. Each vertex is then copied once.
  TMesh* mesh = TMesh::CreateMesh();
  TSurface* surface = mesh->CreateSurface();
  for (int v = 0; v < 4; ++v) surface->AddVertex(float(v), float(v * v), 0);
  // The first corner alternates between 0 and 1 with t, so the odd triangle 29999 starts at vertex
  // 1.
  for (int t = 0; t < 30000; ++t) surface->AddTriangle(t % 2, 2, 3);
  TDebug::UpdateSurface(mesh, surface);
  TSurface& copy = *TDebug::debug_surf;
  EXPECT_EQ(copy.CountTriangles(), 30000);
  EXPECT_EQ(copy.CountVertices(), 4);
  EXPECT_EQ(copy.VertexY(copy.TriangleVertex(29999, 0)), 1.0f);  // vertex 1 at (1, 1, 0)
  EXPECT_EQ(copy.VertexX(copy.TriangleVertex(29999, 2)), 3.0f);
}

TEST_F(DebugTest, OverlayLeavesOutTrianglesWithCornersBeyondTheVertices) {
  TMesh* mesh = TMesh::CreateMesh();
  TSurface* surface = mesh->CreateSurface();
  for (int v = 0; v < 3; ++v) surface->AddVertex(float(v), 0, 0);
  // Corner 7 is past the three vertices, so this triangle is dropped and only the second one is
  // copied, with its 3 vertices.
  surface->AddTriangle(0, 1, 7);
  surface->AddTriangle(0, 1, 2);
  TDebug::UpdateSurface(mesh, surface);
  EXPECT_EQ(TDebug::debug_surf->CountTriangles(), 1);
  EXPECT_EQ(TDebug::debug_surf->CountVertices(), 3);
  EXPECT_EQ(TDebug::debug_surf->VertexX(2), 2.0f);
  // The same in the shared-vertex form of a surface with very many triangles.
  for (int t = 0; t < 30000; ++t) surface->AddTriangle(2, 1, t % 2 ? 0 : 65535);
  TDebug::UpdateSurface(mesh, surface);
  EXPECT_EQ(TDebug::debug_surf->CountTriangles(), 1 + 15000);
  EXPECT_EQ(TDebug::debug_surf->CountVertices(), 3);
}

TEST_F(DebugTest, FreedSphereAndOverlayAreMadeAgain) {
  TMesh* cube = TMesh::CreateCube();
  TDebug::UpdateBoundingSphere(cube);
  TDebug::UpdateSurface(cube, cube->GetSurface(1));
  // Both inspector meshes are freed from outside. The next updates must build live replacements,
  // and the overlay's first surface must again be debug_surf, holding the cube's 12 triangles.
  TDebug::bounding_sphere->FreeEntity();
  TDebug::debug_mesh->FreeEntity();
  TDebug::UpdateBoundingSphere(cube);
  TDebug::UpdateSurface(cube, cube->GetSurface(1));
  ASSERT_TRUE(TEntity::IsLive(TDebug::bounding_sphere.get()));
  ASSERT_TRUE(TEntity::IsLive(TDebug::debug_mesh.get()));
  EXPECT_EQ(TDebug::debug_surf->CountTriangles(), 12);
  EXPECT_EQ(TDebug::debug_mesh->GetSurface(1), TDebug::debug_surf.get());
}

TEST_F(DebugTest, NullEntityGivesNoneAndAForeignPointerRaises) {
  // A null entity returns null rather than raising.
  EXPECT_EQ(TDebug::DebugEntity(nullptr, nullptr), nullptr);
  TPivot* freed = Pivot();
  freed->FreeEntity();
  // The freed pivot is rejected before the null surface is looked at.
  EXPECT_THROW(TDebug::UpdateSurface(freed, nullptr), RuntimeError);
  int not_an_entity = 0;
  // This points at an int, not an entity, so the handle check must reject it with the entity
  // message.
  auto* foreign = reinterpret_cast<TEntity*>(&not_an_entity);
  try {
    TDebug::DebugEntity(foreign, nullptr);
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_STREQ(e.what(), "DebugEntity: freed or invalid entity");
  }
  TPivot* pivot = Pivot();
  try {
    // The pivot is a live entity, so the entity passes the check and only the camera argument is
    // reported.
    TDebug::DebugEntity(pivot, reinterpret_cast<TCamera*>(pivot));
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_STREQ(e.what(), "DebugEntity: freed or invalid camera");
  }
}

// This is a plain test without the fixture, so it calls InitEngine itself. The message keeps only
// the file name, with the folders before both the '/' and the '\\' separators stripped.
TEST(DebugLogTexture, MissingTextureSendsItsReducedName) {
  InitEngine();
  std::vector<std::string> lines;
  DebugLogSink previous = SetDebugLogSink([&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(TTexture::LoadTexture("no/such/folder\\missing_crate.png"), nullptr);
  // The old sink is restored before checking, so that the capturing lambda, which refers to the
  // local lines, does not outlive this test.
  SetDebugLogSink(std::move(previous));
  EXPECT_EQ(lines, std::vector<std::string>{"ERROR: Cannot find texture: missing_crate.png"});
}

}  // namespace
