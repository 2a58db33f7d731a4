// Model descriptions shared by the model tests, the benchmark and the fuzz
// seeds. Written to kvx with WriteKvx.
#pragma once

#include <cmath>
#include <string>

#include "engine/model/kvx_writer.h"

namespace kvx_samples {

inline KvxVertex Vertex(float x, float y, float z) {
  KvxVertex v;
  v.x = x, v.y = y, v.z = z;
  return v;
}

inline KvxKey PositionKey(int frame, float x, float y, float z) {
  KvxKey k;
  k.frame = frame;
  k.x = x, k.y = y, k.z = z;
  return k;
}

inline KvxKey RotationKey(int frame, float w, float x, float y, float z) {
  KvxKey k;
  k.frame = frame;
  k.w = w, k.qx = x, k.qy = y, k.qz = z;
  return k;
}

inline KvxNode Node(const std::string& name, float x = 0, float y = 0, float z = 0) {
  KvxNode n;
  n.name = name;
  n.x = x, n.y = y, n.z = z;
  return n;
}

// A mesh node "body" of one triangle: vertex 0 at (1, 1, 1) weighted 0.5 to
// each of bones "b1" and "b2", vertices 1 and 2 at (3, 0, 0) and (0, 0, 3)
// weighted 1 to "b1". Keyed at frames 0, frames / 2 and frames (an even
// count), b1 moves along (f, 0, 0) and b2 along (0, 2, 0.4 f); so at frame f
// vertex 0 sits at (1 + f/2, 1, 1 + f/5). b1 has a rotation key at frame 0
// only (identity); b2 has none.
inline KvxModel SkinnedModel(int frames = 10) {
  KvxModel m;
  KvxMesh mesh;
  mesh.vertices = {Vertex(1, 1, 1), Vertex(3, 0, 0), Vertex(0, 0, 3)};
  mesh.triangles = {KvxTriangles{-1, {0, 1, 2}}};
  m.root = Node("body");
  m.root.mesh = mesh;
  m.root.anim_frames = frames;
  KvxNode b1 = Node("b1");
  b1.bone = std::vector<std::pair<int, float>>{{0, 0.5f}, {1, 1.0f}, {2, 1.0f}};
  const int mid = frames / 2;
  b1.keys = {KvxKeys{1,
                     {PositionKey(0, 0, 0, 0), PositionKey(mid, float(mid), 0, 0),
                      PositionKey(frames, float(frames), 0, 0)}},
             KvxKeys{4, {RotationKey(0, 1, 0, 0, 0)}}};
  KvxNode b2 = Node("b2", 0, 2, 0);
  b2.bone = std::vector<std::pair<int, float>>{{0, 0.5f}};
  b2.keys = {KvxKeys{1,
                     {PositionKey(0, 0, 2, 0), PositionKey(mid, 0, 2, 0.4f * float(mid)),
                      PositionKey(frames, 0, 2, 0.4f * float(frames))}}};
  m.root.children = {b1, b2};
  return m;
}

// A grouping node "group" at (0, 0, 5) with two mesh children: "a" at
// (1, 0, 0) holding a triangle (0,0,0) (1,0,0) (0,1,0), and "b" at (0, 1, 0)
// scaled by 2 holding a triangle (1,0,0) (0,0,1) (0,1,0); textures and
// brushes first.
inline KvxModel HierarchyModel() {
  KvxModel m;
  m.textures = {KvxTexture{"missing.bmp", 1, 2, 0, 0, 1, 1, 0}};
  m.brush_textures = 1;
  m.brushes = {KvxBrush{"red", 1, 0, 0, 1, 0, 1, 0, {0}}};
  m.root = Node("group", 0, 0, 5);
  KvxNode a = Node("a", 1, 0, 0);
  a.mesh = KvxMesh{};
  a.mesh->brush = 0;
  a.mesh->vertices = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)};
  a.mesh->triangles = {KvxTriangles{-1, {0, 1, 2}}};
  KvxNode b = Node("b", 0, 1, 0);
  b.scale_x = b.scale_y = b.scale_z = 2;
  b.mesh = KvxMesh{};
  b.mesh->vertices = {Vertex(1, 0, 0), Vertex(0, 0, 1), Vertex(0, 1, 0)};
  b.mesh->triangles = {KvxTriangles{-1, {0, 1, 2}}};
  m.root.children = {a, b};
  return m;
}

// A chain of `bones` bones along y over a column of `vertices` vertices, each
// vertex weighted to the two nearest bones; every bone keyed at every frame
// with a sway about z. For benchmarks.
inline KvxModel ColumnModel(int vertices, int bones, int frames) {
  KvxModel m;
  KvxMesh mesh;
  const int rows = vertices / 2;
  for (int r = 0; r < rows; ++r) {
    const float y = float(r) * float(bones) / float(rows);
    mesh.vertices.push_back(Vertex(-0.5f, y, 0));
    mesh.vertices.push_back(Vertex(0.5f, y, 0));
  }
  KvxTriangles tris;
  for (int r = 0; r + 1 < rows; ++r) {
    const int a = 2 * r;
    tris.corners.insert(tris.corners.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
  mesh.triangles = {tris};
  m.root = Node("column");
  m.root.mesh = mesh;
  m.root.anim_frames = frames;
  KvxNode* parent = &m.root;
  for (int b = 0; b < bones; ++b) {
    KvxNode bone = Node("bone" + std::to_string(b), 0, b == 0 ? 0.0f : 1.0f, 0);
    std::vector<std::pair<int, float>> weights;
    for (int v = 0; v < 2 * rows; ++v) {
      const float y = float(v / 2) * float(bones) / float(rows);
      const float d = std::fabs(y - float(b) - 0.5f);
      if (d < 1.0f) weights.emplace_back(v, 1.0f - d);
    }
    bone.bone = weights;
    KvxKeys pos{1, {}}, rot{4, {}};
    for (int f = 0; f <= frames; ++f) {
      pos.keys.push_back(PositionKey(f, 0, b == 0 ? 0.0f : 1.0f, 0));
      const float half = 0.1f * std::sin(float(f) * 0.3f + float(b));
      rot.keys.push_back(RotationKey(f, std::cos(half), 0, 0, std::sin(half)));
    }
    bone.keys = {pos, rot};
    parent->children.push_back(bone);
    parent = &parent->children.back();
  }
  return m;
}

}  // namespace kvx_samples
