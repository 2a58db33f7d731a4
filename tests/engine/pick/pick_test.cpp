// Picks without a display: spheres, boxes and mesh triangles hit by lines and
// entity rays, the results read back, hidden and unpickable entities, the
// pickable list, line of sight, and results that forget freed entities.
#include "engine/pick/pick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../engine_fixture.h"
#include "core/runtime_error.h"
#include "engine/ostrel.h"

namespace {

class Pick : public EngineTest {
 protected:
  // A pickable sphere of radius r at (x, y, z).
  static TPivot* Sphere(float x, float y, float z, float r = 1) {
    TPivot* p = CreatePivot();
    PositionEntity(p, x, y, z);
    EntityRadius(p, r);
    EntityPickMode(p, 1);
    return p;
  }
  static void ExpectResult(float x, float y, float z, float nx, float ny, float nz, float time) {
    EXPECT_NEAR(PickedX(), x, 1e-5);
    EXPECT_NEAR(PickedY(), y, 1e-5);
    EXPECT_NEAR(PickedZ(), z, 1e-5);
    EXPECT_NEAR(PickedNX(), nx, 1e-5);
    EXPECT_NEAR(PickedNY(), ny, 1e-5);
    EXPECT_NEAR(PickedNZ(), nz, 1e-5);
    EXPECT_NEAR(PickedTime(), time, 1e-5);
  }
};

TEST_F(Pick, SpheresHitOnTheSideTheLineComesFrom) {
  struct Case {
    float cx, cy, cz, r;                // the sphere
    float x, y, z, dx, dy, dz, radius;  // the pick
    float hx, hy, hz, nx, ny, nz, time;
  } cases[] = {
      {0, 0, 0, 1, 0, 0, -10, 0, 0, 20, 0, 0, 0, -1, 0, 0, -1, 0.45f},
      // A swept radius of 0.5 meets the sphere half a unit earlier; the point
      // reported is still on the sphere.
      {0, 0, 0, 1, 0, 0, -10, 0, 0, 20, 0.5f, 0, 0, -1, 0, 0, -1, 8.5f / 20},
      {0, 0, 0, 1, 10, 0, 0, -20, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0.45f},
      {5, 0, 0, 2, 5, 0, -10, 0, 0, 20, 0, 5, 0, -2, 0, 0, -1, 0.4f},
      {0, 3, 0, 1, 0, -7, 0, 0, 40, 0, 0, 0, 2, 0, 0, -1, 0, 9.0f / 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pick from " << c.x << " " << c.y << " " << c.z);
    TPivot* s = Sphere(c.cx, c.cy, c.cz, c.r);
    EXPECT_EQ(LinePick(c.x, c.y, c.z, c.dx, c.dy, c.dz, c.radius), s);
    EXPECT_EQ(PickedEntity(), s);
    ExpectResult(c.hx, c.hy, c.hz, c.nx, c.ny, c.nz, c.time);
    EXPECT_EQ(PickedSurface(), nullptr);
    EXPECT_EQ(PickedTriangle(), 0);
    FreeEntity(s);
  }
}

TEST_F(Pick, AMissKeepsThePointOfTheLastHit) {
  EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), nullptr);  // nothing pickable at all
  EXPECT_EQ(PickedTime(), 1);
  TMesh* cube = CreateCube();
  EntityPickMode(cube, 2);
  ASSERT_EQ(LinePick(0.25f, 0.5f, -10, 0, 0, 20), cube);
  ExpectResult(0.25f, 0.5f, -1, 0, 0, -1, 0.45f);
  TSurface* surface = PickedSurface();
  const int triangle = PickedTriangle();
  EXPECT_EQ(surface, GetSurface(cube, 1));

  EXPECT_EQ(LinePick(5, 5, -10, 0, 0, 20), nullptr);
  EXPECT_EQ(PickedEntity(), nullptr);
  ExpectResult(0.25f, 0.5f, -1, 0, 0, -1, 1);
  EXPECT_EQ(PickedSurface(), surface);
  EXPECT_EQ(PickedTriangle(), triangle);
}

TEST_F(Pick, SegmentsOfNoLengthHitNothing) {
  Sphere(0, 0, 0);
  TPivot* eye = CreatePivot();
  PositionEntity(eye, 0, 0, -5);
  EXPECT_EQ(LinePick(0, 0, -1, 0, 0, 0), nullptr);
  EXPECT_EQ(LinePick(0, 0, -1, 0, 0, 0, 2), nullptr);
  EXPECT_EQ(EntityPick(eye, 0), nullptr);
  EXPECT_EQ(PickedTime(), 1);
  EXPECT_NE(EntityPick(eye, 10), nullptr);
}

TEST_F(Pick, OfContactsAtOneTimeTheLaterInTheListWins) {
  TPivot* a = Sphere(0, 0, 0);
  TPivot* b = Sphere(0, 0, 0);
  EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), b);
  // A change between modes keeps the place in the list; leaving and coming
  // back moves to the end.
  EntityPickMode(a, 3);
  EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), b);
  EntityPickMode(a, 0);
  EntityPickMode(a, 1);
  EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), a);
  // A copy of a pickable entity joins the end.
  TEntity* copy = CopyEntity(b);
  EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), copy);
  EXPECT_EQ(TPick::ent_list->Count(), 3);
}

TEST_F(Pick, TheNearerEntityHidesTheFartherWhateverTheListOrder) {
  TPivot* far = Sphere(0, 0, 5);
  TPivot* near = Sphere(0, 0, 0);
  EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 30), near);
  EXPECT_NEAR(PickedTime(), 9.0f / 30, 1e-6);
  FreeEntity(near);
  TPivot* nearer = Sphere(0, 0, -4, 0.5f);
  EntityPickMode(nearer, 1, 1);
  EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 30), nearer);
  EXPECT_NEAR(PickedZ(), -4.5f, 1e-5);
  EntityPickMode(nearer, 0);
  EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 30), far);
}

TEST_F(Pick, HiddenEntitiesAndTheirSubtreesAreNotPicked) {
  TPivot* root = CreatePivot();
  TPivot* child = Sphere(0, 0, 0);
  EntityParent(child, root);
  HideEntity(child);
  EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), nullptr);
  ShowEntity(child);
  HideEntity(root);
  EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), nullptr);
  ShowEntity(root);
  EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), child);
}

TEST_F(Pick, ModesChooseTheGeometry) {
  const float edge = std::sqrt(2.0f) - 0.5f;  // a 45° turned box met at x = 0.5
  const float d = std::sqrt(0.5f);
  const float s = std::sqrt(0.75f);  // the unit sphere met at x = 0.5
  struct Case {
    bool mesh;
    int mode;
    float scale, yaw;
    bool hit;
    float z, nx, nz;
  } cases[] = {
      {false, 1, 1, 0, true, -s, 0.5f, -s},  {false, 2, 1, 0, false, 0, 0, 0},    // a pivot has no triangles
      {false, 3, 1, 0, true, -1, 0, -1},     {false, 7, 1, 0, false, 0, 0, 0},    // no such mode
      {false, 1, 10, 0, true, -s, 0.5f, -s},                                      // the sphere does not scale
      {false, 3, 10, 0, true, -1, 0, -1},                                         // nor does the box
      {false, 3, 1, 45, true, -edge, d, -d},                                      // but the box turns
      {true, 1, 10, 0, true, -s, 0.5f, -s},  {true, 2, 10, 0, true, -10, 0, -1},  // triangles do scale
      {true, 2, 1, 45, true, -edge, d, -d},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.mesh ? "cube" : "pivot") << " mode " << c.mode << " scale "
                                    << c.scale << " yaw " << c.yaw);
    TEntity* e = c.mesh ? static_cast<TEntity*>(CreateCube()) : CreatePivot();
    ScaleEntity(e, c.scale, c.scale, c.scale);
    RotateEntity(e, 0, c.yaw, 0);
    EntityPickMode(e, c.mode);
    TEntity* hit = LinePick(0.5f, 0, -20, 0, 0, 40);
    if (c.hit) {
      EXPECT_EQ(hit, e);
      ExpectResult(0.5f, 0, c.z, c.nx, 0, c.nz, (c.z + 20) / 40);
    } else {
      EXPECT_EQ(hit, nullptr);
    }
    FreeEntity(e);
  }
}

TEST_F(Pick, TrianglesAreHitFromTheFrontOnly) {
  TMesh* cube = CreateCube();
  EntityPickMode(cube, 2);
  EXPECT_EQ(LinePick(0.5f, 0, 0, 0, 0, 10), nullptr);  // from inside
  EXPECT_EQ(LinePick(0.5f, 0, 10, 0, 0, -20), cube);   // the +z face from outside
  ExpectResult(0.5f, 0, 1, 0, 0, 1, 0.45f);
}

TEST_F(Pick, MeshesAreFoundWhereTheirGeometryIsNow) {
  TMesh* cube = CreateCube();
  EntityPickMode(cube, 2);
  ASSERT_EQ(LinePick(0.5f, 0, -10, 0, 0, 20), cube);
  // Moving the vertices rebuilds what the picks test against.
  PositionMesh(cube, 10, 0, 0);
  EXPECT_EQ(LinePick(0.5f, 0, -10, 0, 0, 20), nullptr);
  EXPECT_EQ(LinePick(10.5f, 0, -10, 0, 0, 20), cube);
  // A copy shares the geometry and is placed by its own matrix.
  TEntity* copy = CopyEntity(cube);
  PositionEntity(copy, 0, 5, 0);
  EXPECT_EQ(LinePick(10.5f, 5, -10, 0, 0, 20), copy);
  ScaleMesh(cube, 2, 2, 2);
  EXPECT_EQ(LinePick(21.5f, 6.5f, -10, 0, 0, 20), copy);
  ExpectResult(21.5f, 6.5f, -2, 0, 0, -1, 0.4f);
}

TEST_F(Pick, ASweptSphereMeetsTheEdgesOfTriangles) {
  TMesh* cube = CreateCube();
  EntityPickMode(cube, 2);
  // Passing 0.3 beside the face x = 1, a sphere of radius 0.5 meets the
  // edge at (1, 0, -1) when its centre is at (1.3, 0, -1.4).
  ASSERT_EQ(LinePick(1.3f, 0, -10, 0, 0, 20, 0.5f), cube);
  ExpectResult(1, 0, -1, 0.6f, 0, -0.8f, 0.43f);
  EXPECT_EQ(LinePick(1.3f, 0, -10, 0, 0, 20, 0.25f), nullptr);
}

// Adds the cube's triangles, moved by dx, to surface.
void AddCube(TSurface* surface, float dx) {
  TMesh* cube = CreateCube();
  TSurface* from = GetSurface(cube, 1);
  const int base = CountVertices(surface);
  for (int v = 0; v < CountVertices(from); ++v)
    AddVertex(surface, VertexX(from, v) + dx, VertexY(from, v), VertexZ(from, v));
  for (int t = 0; t < CountTriangles(from); ++t)
    AddTriangle(surface, base + TriangleVertex(from, t, 0), base + TriangleVertex(from, t, 1),
                base + TriangleVertex(from, t, 2));
  FreeEntity(cube);
}

// The triangle of surface that lies in the plane z = -1 and holds (x, y).
int TriangleAt(TSurface* s, float x, float y) {
  for (int t = 0; t < CountTriangles(s); ++t) {
    float px[3], py[3];
    bool in_plane = true;
    for (int c = 0; c < 3; ++c) {
      const int v = TriangleVertex(s, t, c);
      px[c] = VertexX(s, v), py[c] = VertexY(s, v);
      in_plane = in_plane && VertexZ(s, v) == -1;
    }
    if (!in_plane) continue;
    double sign[3];
    for (int c = 0; c < 3; ++c) {
      const int n = (c + 1) % 3;
      sign[c] = double(px[n] - px[c]) * (y - py[c]) - double(py[n] - py[c]) * (x - px[c]);
    }
    if ((sign[0] > 0 && sign[1] > 0 && sign[2] > 0) || (sign[0] < 0 && sign[1] < 0 && sign[2] < 0)) return t;
  }
  return -1;
}

TEST_F(Pick, AMeshReportsItsSurfaceAndTriangle) {
  TMesh* mesh = CreateMesh();
  TSurface* first = CreateSurface(mesh);
  TSurface* second = CreateSurface(mesh);
  AddCube(first, 100);
  AddCube(second, 0);
  EntityPickMode(mesh, 2);
  struct Case {
    float x, y;
    TSurface* surface;
  } cases[] = {{0.3f, 0.2f, second}, {-0.6f, 0.7f, second}, {100.4f, -0.3f, first}, {99.2f, 0.9f, first}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << " " << c.y);
    ASSERT_EQ(LinePick(c.x, c.y, -10, 0, 0, 20), mesh);
    EXPECT_EQ(PickedSurface(), c.surface);
    EXPECT_EQ(PickedTriangle(), TriangleAt(c.surface, c.x, c.y));
  }
  // A sphere hit afterwards reports no surface and triangle 0.
  TPivot* s = Sphere(0, 50, 0);
  EXPECT_EQ(LinePick(0, 50, -10, 0, 0, 20), s);
  EXPECT_EQ(PickedSurface(), nullptr);
  EXPECT_EQ(PickedTriangle(), 0);
}

TEST_F(Pick, EntityPickLooksAlongTheEntitysOwnZAxis) {
  TPivot* target = Sphere(10, 0, 0);
  TPivot* eye = CreatePivot();
  PositionEntity(eye, 0, 0, 0);
  EXPECT_EQ(EntityPick(eye, 20), nullptr);
  TurnEntity(eye, 0, -90, 0);  // +z now points along +x
  EXPECT_EQ(EntityPick(eye, 20), target);
  EXPECT_NEAR(PickedX(), 9, 1e-4);
  EXPECT_NEAR(PickedTime(), 9.0f / 20, 1e-5);
  EXPECT_NEAR(TFormedX(), 20, 1e-4);  // the far end stays behind
  // The range is in the entity's own units.
  ScaleEntity(eye, 2, 2, 2);
  EXPECT_EQ(EntityPick(eye, 5), target);
  EXPECT_NEAR(PickedTime(), 0.9f, 1e-5);
  EXPECT_EQ(EntityPick(eye, 4), nullptr);
}

TEST_F(Pick, EntityVisibleTestsTheLineBetweenCentresAndLeavesTheResults) {
  TPivot* a = CreatePivot();
  TPivot* b = CreatePivot();
  PositionEntity(a, 0, 0, -10);
  PositionEntity(b, 0, 0, 10);
  TPivot* marker = Sphere(50, 0, 0);
  ASSERT_EQ(LinePick(50, 0, -10, 0, 0, 20), marker);
  auto unchanged = [&] {
    EXPECT_EQ(PickedEntity(), marker);
    ExpectResult(50, 0, -1, 0, 0, -1, 0.45f);
  };
  EXPECT_EQ(EntityVisible(a, b), 1);
  unchanged();
  EntityPickMode(b, 1);  // b itself is what the line meets first
  EXPECT_EQ(EntityVisible(a, b), 1);
  unchanged();
  TPivot* wall = Sphere(0, 0, 0, 2);
  EXPECT_EQ(EntityVisible(a, b), 0);
  EXPECT_EQ(EntityVisible(b, a), 0);
  unchanged();
  HideEntity(wall);
  EXPECT_EQ(EntityVisible(a, b), 1);
  unchanged();
}

TEST_F(Pick, ResultsForgetFreedEntities) {
  TMesh* cube = CreateCube();
  EntityPickMode(cube, 2);
  TPivot* other = Sphere(0, 50, 0);
  ASSERT_EQ(LinePick(0.5f, 0, -10, 0, 0, 20), cube);
  ASSERT_NE(PickedSurface(), nullptr);
  FreeEntity(other);
  EXPECT_EQ(PickedEntity(), cube);
  FreeEntity(cube);
  EXPECT_EQ(PickedEntity(), nullptr);
  EXPECT_EQ(PickedSurface(), nullptr);
  EXPECT_EQ(TPick::ent_list->Count(), 0);

  // After a hit and a miss the surface still names the mesh; freeing the mesh
  // through its parent clears it.
  TPivot* root = CreatePivot();
  TMesh* child = CreateCube(root);
  EntityPickMode(child, 2);
  ASSERT_EQ(LinePick(0.5f, 0, -10, 0, 0, 20), child);
  ASSERT_EQ(LinePick(5, 5, -10, 0, 0, 20), nullptr);
  EXPECT_NE(PickedSurface(), nullptr);
  FreeEntity(root);
  EXPECT_EQ(PickedSurface(), nullptr);

  // A copy that shares the surfaces keeps its own hit.
  TMesh* original = CreateCube();
  EntityPickMode(original, 2);
  auto* copy = static_cast<TMesh*>(CopyEntity(original));
  PositionEntity(copy, 0, 0, -5);
  ASSERT_EQ(LinePick(0.5f, 0, -10, 0, 0, 20), copy);
  FreeEntity(original);
  EXPECT_EQ(PickedEntity(), copy);
  EXPECT_EQ(PickedSurface(), GetSurface(copy, 1));
}

TEST_F(Pick, FlatFunctionsCheckTheirHandles) {
  TPivot* q = CreatePivot();
  TPivot* p = CreatePivot();
  FreeEntity(p);
  EXPECT_THROW(EntityPickMode(nullptr, 1), RuntimeError);
  EXPECT_THROW(EntityPick(p, 1), RuntimeError);
  EXPECT_THROW(CameraPick(nullptr, 0, 0), RuntimeError);
  EXPECT_THROW(CameraPick(reinterpret_cast<TCamera*>(q), 0, 0), RuntimeError);
  EXPECT_THROW(EntityVisible(q, p), RuntimeError);
}

TEST_F(Pick, ACameraThatNeverRenderedPicksNothing) {
  Sphere(0, 0, 5);
  ASSERT_EQ(LinePick(0, 0, -10, 0, 0, 20), TPick::ent_list->First());
  TCamera* camera = CreateCamera();
  EXPECT_EQ(CameraPick(camera, 0, 0), nullptr);
  EXPECT_EQ(PickedEntity(), nullptr);
  EXPECT_EQ(PickedTime(), 1);
  ExpectResult(0, 0, 4, 0, 0, -1, 1);  // the point of the last hit stays
}

}  // namespace
