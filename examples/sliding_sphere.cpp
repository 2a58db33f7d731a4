// A sphere rolling down a bumpy terrain, stopped and slid along by the
// collision world, among a few primitives it bumps into. The terrain is a
// mesh built vertex by vertex; the sphere falls under a constant pull each
// frame and UpdateWorld keeps it on the ground. Escape or closing the window
// ends it.
#include <cmath>

#include "core/app.h"
#include "core/core_module.h"
#include "engine/ostrel.h"
#include "system/event_queue.h"
#include "system/polled_input.h"

namespace {

constexpr int kSphereType = 1;
constexpr int kSceneryType = 2;
constexpr int kGrid = 24;      // terrain cells per side
constexpr float kCell = 1.5f;  // cell size in world units

float GroundHeight(float x, float z) { return 0.35f * std::sin(x * 0.8f) * std::cos(z * 0.6f) - z * 0.25f; }

// A kGrid x kGrid field of quads centred on the origin, sloping down toward -z.
TMesh* CreateTerrain() {
  TMesh* terrain = CreateMesh();
  TSurface* surface = CreateSurface(terrain);
  const float half = kGrid * kCell / 2;
  for (int row = 0; row <= kGrid; ++row) {
    for (int col = 0; col <= kGrid; ++col) {
      const float x = col * kCell - half, z = row * kCell - half;
      const int v = AddVertex(surface, x, GroundHeight(x, z), z);
      const bool light = (row + col) % 2 == 0;
      VertexColor(surface, v, light ? 90 : 60, light ? 160 : 120, 70);
    }
  }
  for (int row = 0; row < kGrid; ++row) {
    for (int col = 0; col < kGrid; ++col) {
      const int a = row * (kGrid + 1) + col, b = a + 1, c = a + kGrid + 1, d = c + 1;
      AddTriangle(surface, a, c, b);
      AddTriangle(surface, b, c, d);
    }
  }
  UpdateNormals(terrain);
  EntityFX(terrain, 2);  // vertex colours
  return terrain;
}

TMesh* Obstacle(TMesh* mesh, float x, float z, float red, float green, float blue) {
  PositionEntity(mesh, x, GroundHeight(x, z) + 0.5f, z);
  EntityColor(mesh, red, green, blue);
  EntityType(mesh, kSceneryType);
  return mesh;
}

}  // namespace

int main() {
  InitCore();
  InitEngine();
  InitEventQueue();
  SetAppTitle("Sliding sphere");
  if (!Graphics3D(640, 480, 0, 2)) return 1;

  TCamera* camera = CreateCamera();
  CameraClsColor(camera, 150, 190, 230);
  PositionEntity(camera, 0, 9, -16);
  RotateEntity(camera, 25, 0, 0);
  TLight* sun = CreateLight();
  RotateEntity(sun, 50, -30, 0);

  TMesh* terrain = CreateTerrain();
  EntityType(terrain, kSceneryType);
  Obstacle(CreateCube(), -2.5f, -3, 200, 80, 60);
  Obstacle(CreateCylinder(16), 2, -6, 220, 200, 80);
  Obstacle(CreateCone(16), -0.5f, -10, 180, 90, 200);

  TMesh* sphere = CreateSphere(16);
  EntityColor(sphere, 240, 240, 250);
  EntityRadius(sphere, 1);
  EntityType(sphere, kSphereType);
  PositionEntity(sphere, 0.5f, GroundHeight(0.5f, 12) + 3, 12);
  ResetEntity(sphere);

  // Ellipsoid against polygons, sliding: the sphere follows the slope.
  Collisions(kSphereType, kSceneryType, 2, 2);

  float fall = 0;
  while (!KeyHit(27) && !AppTerminate()) {
    fall = CountCollisions(sphere) ? 0.05f : std::fmin(fall + 0.01f, 0.5f);
    TranslateEntity(sphere, 0, -fall, -0.12f);
    if (EntityZ(sphere) < -16) {  // past the bottom edge: start again at the top
      PositionEntity(sphere, 0.5f, GroundHeight(0.5f, 12) + 3, 12);
      ResetEntity(sphere);
    }
    UpdateWorld();
    RenderWorld();
    Text(8, 8, "Sliding sphere - Escape quits");
    Flip();
  }
  return 0;
}
