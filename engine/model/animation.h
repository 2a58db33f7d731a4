// TAnimation: posing skinned meshes from their bones' key frames.
//
// A skinned mesh (anim != 0) has a `bones` array and, index-aligned with its
// surfaces, animation surfaces holding the deformed vertex positions and up to
// four (bone number, weight) pairs per vertex, heaviest first, bone number 0
// ending the list. Posing computes each bone's matrices from its keys and then
// VertexDeform moves every weighted vertex to the weighted sum of its bones'
// transforms of the undeformed position. The renderer draws the animation
// surfaces' positions in place of the surfaces' own.
#pragma once

class TEntity;
class TMesh;

class TAnimation {
 public:
  // Pose at a frame (clamped to first .. last), interpolating positions
  // linearly and rotations spherically between the nearest keys around it.
  static int AnimateMesh(TEntity* entity, float frame, int first, int last);
  // Blend by t (0..1) from the last AnimateMesh pose toward the first keyed
  // pose of first .. last.
  static int AnimateMesh2(TEntity* entity, float t, int first, int last);
  static int VertexDeform(TMesh& mesh);
  // Scales every vertex's weights to sum to 1 when the sum is off by more
  // than 0.01 (not used by the reader).
  static int NormaliseWeights(TMesh& mesh);

  // The animation step of UpdateWorld: advances every entity handed over by
  // Animate and poses it.
  static void UpdateAnimations(float anim_speed);
};
