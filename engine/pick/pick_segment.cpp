#include "engine/pick/pick_segment.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/entity.h"

TPickSegment::TPickSegment(float ax, float ay, float az, float bx, float by, float bz, float radius)
    : o_{ax, ay, az}, d_{bx - ax, by - ay, bz - az} {
  radius_ = std::isfinite(radius) && radius > 0 ? radius : 0;
  for (int k = 0; k < 3; ++k) inv_d_[k] = std::fabs(d_[k]) < 1e-30f ? 1e30f : 1 / d_[k];
}

bool TPickSegment::MayReach(const TEntity& entity, const float box_min[3], const float box_max[3]) const {
  // The placement the collision library uses (z mirrored into user space):
  // rows of m are the user-space axes of the world box.
  const float(*g)[4] = entity.mat.grid;
  const float m[3][3] = {
      {g[0][0], g[1][0], -g[2][0]}, {g[0][1], g[1][1], -g[2][1]}, {-g[0][2], -g[1][2], g[2][2]}};
  const float v[3] = {g[3][0], g[3][1], -g[3][2]};
  float centre[3], half[3];
  for (int k = 0; k < 3; ++k) {
    centre[k] = (box_min[k] + box_max[k]) / 2;
    half[k] = (box_max[k] - box_min[k]) / 2;
  }
  if (!(half[0] >= 0 && half[1] >= 0 && half[2] >= 0)) return false;  // no vertex at all
  // Slabs of the world box along the segment; a direction component of 0
  // (or one too small to invert) has a huge inverse, which keeps the whole segment or none of it, and
  // values that are not finite never narrow the interval.
  float t0 = 0, t1 = 1;
  for (int r = 0; r < 3; ++r) {
    const float c = m[r][0] * centre[0] + m[r][1] * centre[1] + m[r][2] * centre[2] + v[r];
    const float h =
        std::fabs(m[r][0]) * half[0] + std::fabs(m[r][1]) * half[1] + std::fabs(m[r][2]) * half[2];
    // A margin for the rounding of the library's own float arithmetic.
    const float reach = h + radius_ + 1e-4f * (1 + std::fabs(c) + h);
    const float ta = (c - reach - o_[r]) * inv_d_[r], tb = (c + reach - o_[r]) * inv_d_[r];
    t0 = std::max(t0, std::min(ta, tb));
    t1 = std::min(t1, std::max(ta, tb));
  }
  return t0 <= t1;
}
