/*
 * Builds the collision library's tree for one mesh on demand. TreeCheck drops the tree when
 * reset_col_tree is 1. When no tree exists, it copies each surface's usable triangles and vertices
 * into a library mesh-info object, widening the box through AddToBox, and builds the tree from it.
 * The destructor releases whatever tree is held.
 */
#include "engine/collision/world/col_tree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/collision/collision_api.h"
#include "engine/scene/mesh.h"

TColTree::~TColTree() { C_DeleteColTree(c_col_tree); }

void TColTree::AddToBox(const std::vector<float>& coords) {
  // A trailing partial triple of floats is ignored.
  for (size_t v = 0; v + 2 < coords.size(); v += 3) {
    const float* p = &coords[v];
    // The tree never hits a triangle with a corner that is not finite.
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
    for (int k = 0; k < 3; ++k)
      box_min[k] = std::min(box_min[k], p[k]), box_max[k] = std::max(box_max[k], p[k]);
  }
}

int TColTree::TreeCheck(const TMesh& mesh) {
  if (reset_col_tree == 1) {
    C_DeleteColTree(c_col_tree);
    c_col_tree = nullptr;
    reset_col_tree = 0;
  }
  // When a tree already exists, nothing is rebuilt and the box keeps its last value.
  if (c_col_tree) return 0;
  // Scratch copies in the library's frame; kept to spare the next rebuild
  // its allocations.
  static std::vector<int16_t> tris;
  static std::vector<float> coords;
  CMeshInfo* info = C_NewMeshInfo();
  // The box starts inverted, so a mesh with no finite vertex leaves min above max.
  std::fill(box_min, box_min + 3, std::numeric_limits<float>::infinity());
  std::fill(box_max, box_max + 3, -std::numeric_limits<float>::infinity());
  int base = 0;
  // Surfaces are numbered from 1. base counts the vertices handed over so far and fixes where each
  // surface's indices start in the shared numbering.
  for (int s = 1; s <= mesh.CountSurfaces() && base < kMaxVertices; ++s) {
    const TSurface& surface = *mesh.GetSurface(s);
    if (surface.no_tris == 0 || surface.no_verts == 0) continue;
    // For example, with base 30000 and a surface of 5000 vertices, only 2768 are passed on, and
    // triangles using a later vertex are skipped below.
    const int verts = std::min(surface.no_verts, kMaxVertices - base);
    tris.clear();
    for (int t = 0; t < surface.no_tris; ++t) {
      const uint16_t* c = &surface.tris[size_t(t) * 3];
      if (c[0] >= verts || c[1] >= verts || c[2] >= verts) continue;
      // Stored corners run backwards: reverse them into the API winding.
      tris.push_back(int16_t(c[2] + base));
      tris.push_back(int16_t(c[1] + base));
      tris.push_back(int16_t(c[0] + base));
    }
    coords.assign(surface.vert_coords.begin(), surface.vert_coords.begin() + ptrdiff_t(verts) * 3);
    // Every third float, the z coordinate, is negated.
    for (size_t i = 2; i < coords.size(); i += 3) coords[i] = -coords[i];
    AddToBox(coords);
    // Passing s lets a hit report its surface number, which RecordImpact turns back into a surface
    // with GetSurface.
    C_AddSurface(info, int(tris.size() / 3), verts, tris.data(), coords.data(), s);
    // Adding the full vertex count pushes base to at least the limit after a clamped surface,
    // which ends the loop.
    base += surface.no_verts;
  }
  c_col_tree = C_CreateColTree(info);
  C_DeleteMeshInfo(info);
  return 0;
}
