// TColTree: a mesh's link to the collision tree built from its surfaces. The
// mesh only raises reset_col_tree when its geometry changes; TreeCheck, which
// the collision pass and picking call before using the tree, rebuilds it when
// the flag is set or no tree exists yet. Copies of a mesh share one TColTree.
//
// The tree indexes vertices with 16-bit signed numbers counted across all the
// mesh's surfaces, so it holds the first 32768 vertices of the mesh: a
// triangle using a vertex past them is left out (never hit) and the vertices
// past them are not passed on.
#pragma once

#include <vector>

#include "core/object.h"

struct CMeshCollider;
class TMesh;

class TColTree : public Object {
 public:
  static constexpr int kMaxVertices = 32768;

  CMeshCollider* c_col_tree = nullptr;
  int reset_col_tree = 1;
  // The box around the finite vertices handed to the tree (the mesh's own
  // space, user frame), valid after TreeCheck; min above max when the tree
  // holds no vertex. Picking skips meshes whose box a line cannot reach.
  float box_min[3] = {0, 0, 0};
  float box_max[3] = {-1, -1, -1};

  TColTree() = default;
  TColTree(const TColTree&) = delete;
  TColTree& operator=(const TColTree&) = delete;
  ~TColTree() override;

  // Brings c_col_tree up to date with mesh's surfaces; returns 0.
  int TreeCheck(const TMesh& mesh);

 private:
  // Widens the box by the finite points of coords (3 floats each).
  void AddToBox(const std::vector<float>& coords);
};
