// TPickSegment: a pick's segment made ready for quick box tests, so that a
// pick passes over the meshes its line cannot reach without walking their
// trees. The test only ever rules out meshes that no contact is possible
// with; which entity is hit, and where, stays the collision library's answer.
#pragma once

class TEntity;

class TPickSegment {
 public:
  // The segment from a to b, swept with radius (a radius that is negative or
  // not finite counts as 0, as in the collision library).
  TPickSegment(float ax, float ay, float az, float bx, float by, float bz, float radius);

  // False when the swept segment cannot reach the box from box_min to
  // box_max of entity's own space (user frame) placed by its global matrix.
  bool MayReach(const TEntity& entity, const float box_min[3], const float box_max[3]) const;

 private:
  float o_[3], d_[3];
  float inv_d_[3];  // 1 / d_, at most 1e30 in size
  float radius_;
};
