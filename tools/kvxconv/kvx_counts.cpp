/*
 * Walks the node tree depth-first from the root, counting nodes, meshes and bones and keeping the
 * largest animation frame count.
 */
#include "tools/kvxconv/kvx_counts.h"

#include <algorithm>

namespace {

void Count(const KvxNode& node, KvxCounts& c) {
  ++c.nodes;
  if (node.mesh) ++c.meshes;
  if (node.bone) ++c.bones;
  if (node.anim_frames) c.frames = std::max(c.frames, *node.anim_frames);
  for (const KvxNode& child : node.children) Count(child, c);
}

}  // namespace

KvxCounts CountKvx(const KvxModel& model) {
  KvxCounts c;
  Count(model.root, c);
  return c;
}
