// A skinned model with skeletal animation: a square tube on a chain of four
// bones that sways back and forth. The model is described in code, written as
// kvx bytes with the library's writer and loaded back through an embedded
// resource, exactly as a converted file (see tools/kvxconv) would load from
// disk. Escape or closing the window ends it.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/app.h"
#include "core/core_module.h"
#include "engine/model/kvx_writer.h"
#include "engine/ostrel.h"
#include "media/resources.h"
#include "system/event_queue.h"
#include "system/polled_input.h"

namespace {

constexpr int kBones = 4;
constexpr int kRingsPerBone = 4;
constexpr int kRings = kBones * kRingsPerBone + 1;  // rings of four vertices, 0.25 apart
constexpr int kFrames = 60;

// The tube: rings from y 0 to 4, each vertex with its outward normal.
KvxMesh Tube() {
  KvxMesh mesh;
  mesh.normals = true;
  const float corners[4][2] = {{-0.3f, -0.3f}, {0.3f, -0.3f}, {0.3f, 0.3f}, {-0.3f, 0.3f}};
  for (int ring = 0; ring < kRings; ++ring) {
    for (const auto& c : corners) {
      KvxVertex v;
      v.x = c[0];
      v.y = float(ring) / kRingsPerBone;
      v.z = c[1];
      v.nx = c[0] / 0.4243f;
      v.nz = c[1] / 0.4243f;
      mesh.vertices.push_back(v);
    }
  }
  KvxTriangles sides;
  for (int ring = 0; ring + 1 < kRings; ++ring) {
    for (int side = 0; side < 4; ++side) {
      const int a = ring * 4 + side, b = ring * 4 + (side + 1) % 4;
      sides.corners.insert(sides.corners.end(), {a, b, b + 4, a, b + 4, a + 4});
    }
  }
  mesh.triangles = {sides};
  return mesh;
}

// Bone b sits at y = b (1 above its parent) and bends about z, each a little
// later than the one below it. Vertices follow the bones nearest them.
KvxModel SwayingTube() {
  KvxModel model;
  model.root.name = "tube";
  model.root.mesh = Tube();
  model.root.anim_frames = kFrames;
  KvxNode* parent = &model.root;
  for (int b = 0; b < kBones; ++b) {
    KvxNode bone;
    bone.name = "bone" + std::to_string(b);
    bone.y = b == 0 ? 0.0f : 1.0f;
    std::vector<std::pair<int, float>> weights;
    for (int v = 0; v < kRings * 4; ++v) {
      const float d = std::fabs(float(v / 4) / kRingsPerBone - float(b) - 0.5f);
      if (d < 1.0f) weights.emplace_back(v, 1.0f - d);
    }
    bone.bone = weights;
    KvxKeys rotation{4, {}};
    for (int f = 0; f <= kFrames; f += 5) {
      const float half = 0.2f * std::sin(float(f) / kFrames * 6.2832f - 0.6f * float(b));
      KvxKey key;
      key.frame = f;
      key.w = std::cos(half);
      key.qz = std::sin(half);
      rotation.keys.push_back(key);
    }
    bone.keys = {rotation};
    parent->children.push_back(bone);
    parent = &parent->children.back();
  }
  return model;
}

}  // namespace

int main() {
  InitCore();
  InitEngine();
  InitEventQueue();
  SetAppTitle("Animated tube");
  if (!Graphics3D(640, 480, 0, 2)) return 1;

  // The registry reads the bytes in place: keep them for the program's life.
  const std::vector<uint8_t> kvx = WriteKvx(SwayingTube());
  RegisterResource("tube.kvx", kvx.data(), int(kvx.size()));
  TMesh* tube = LoadAnimMesh("incbin::tube.kvx");
  if (!tube) return 1;
  EntityColor(tube, 230, 150, 60);
  Animate(tube, 1, 0.5f);  // loop at half speed

  TCamera* camera = CreateCamera();
  CameraClsColor(camera, 25, 35, 45);
  PositionEntity(camera, 0, 2, -7);
  TLight* light = CreateLight();
  RotateEntity(light, 30, 40, 0);

  while (!KeyHit(27) && !AppTerminate()) {
    TurnEntity(tube, 0, 0.4f, 0);
    UpdateWorld();
    RenderWorld();
    Text(8, 8, "Animated tube - frame " + std::to_string(int(AnimTime(tube))));
    Flip();
  }
  return 0;
}
