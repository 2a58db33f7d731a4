#include "engine/pick/pick_segment.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/entity.h"

TPickSegment::TPickSegment(float ax, float ay, float az, float bx, float by, float bz, float radius)
    : o_{ax, ay, az}, d_{bx - ax, by - ay, bz - az} {
  radius_ = std::isfinite(radius) && radius > 0 ? radius : 0;
  for (int k = 0; k < 3; ++k) {
    lo_[k] = std::min(o_[k], o_[k] + d_[k]);
    hi_[k] = std::max(o_[k], o_[k] + d_[k]);
  }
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
  float t0 = 0, t1 = 1;
  for (int r = 0; r < 3; ++r) {
    const float c = m[r][0] * centre[0] + m[r][1] * centre[1] + m[r][2] * centre[2] + v[r];
    const float h =
        std::fabs(m[r][0]) * half[0] + std::fabs(m[r][1]) * half[1] + std::fabs(m[r][2]) * half[2];
    // A margin for the rounding of the library's own float arithmetic.
    const float pad = radius_ + 1e-4f * (1 + std::fabs(c) + h);
    const float lo = c - h - pad, hi = c + h + pad;
    // Not a finite box: leave the answer to the library.
    if (!std::isfinite(lo) || !std::isfinite(hi)) return true;
    if (hi_[r] < lo || lo_[r] > hi) return false;
    if (d_[r] == 0) continue;  // inside this slab all along
    float ta = (lo - o_[r]) / d_[r], tb = (hi - o_[r]) / d_[r];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}
