/*
 * Finds the first pickable entity along a world segment for CameraPick, EntityPick, LinePick and
 * EntityVisible, which all build a segment and call Pick. Pick walks a cached array of ent_list
 * and passes each candidate to the collision library's C_Pick with one collision object shared
 * across the loop. The last candidate for which C_Pick returns 1 becomes picked_ent, and the
 * results are then read from the library. The cached array is rebuilt on the next pick after
 * SetMode, Copied or Forget mark it stale. Mode-2 meshes are first checked by TPickSegment against
 * their collision tree's box, so meshes the segment cannot reach skip the tree walk.
 */
#include "engine/pick/pick.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <vector>

#include "engine/collision/collision_api.h"
#include "engine/collision/world/obstacle_placement.h"
#include "engine/global.h"
#include "engine/pick/pick_segment.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh.h"

namespace {

// Library objects refilled for every pick; made on the first one. Of the info
// only the target radius and box are used.
struct Scratch {
  CVector* dest = C_CreateVecObject(0, 0, 0);
  CVector* source = C_CreateVecObject(0, 0, 0);
  CVector* radii = C_CreateVecObject(0, 0, 0);
  CCollisionInfo* info = C_CreateCollisionInfoObject(dest, source, radii);
  CLine* line = C_CreateLineObject(0, 0, 0, 0, 0, 0);
  TObstaclePlacement placement;
};

Scratch& Objects() {
  // Built on the first call and never deleted, so every later pick reuses the same library
  // objects.
  static Scratch* scratch = new Scratch;
  return *scratch;
}

// ent_list as an array, each entity with its mesh looked up once: every pick
// walks the whole list, which changes far less often. Rebuilt after a change.
struct Candidate {
  TEntity* entity;
  TMesh* mesh;  // null for other kinds of entity
};

std::vector<Candidate>& Candidates() {
  static auto* candidates = new std::vector<Candidate>;
  return *candidates;
}

// Starts true so that the first pick builds the array. Every change to ent_list must set it, or
// picks would walk an outdated array that may still hold freed entities.
bool candidates_stale = true;

const std::vector<Candidate>& CurrentCandidates() {
  std::vector<Candidate>& candidates = Candidates();
  if (candidates_stale) {
    candidates.clear();
    // The dynamic_cast is paid once per rebuild instead of once per candidate in every pick.
    for (TEntity* e : *TPick::ent_list) candidates.push_back({e, dynamic_cast<TMesh*>(e)});
    candidates_stale = false;
  }
  return candidates;
}

// The tree the candidate is tested against, or false when the segment cannot
// hit it. Only mode 2 reads a tree, so only then is it brought up to date.
bool PickTree(const Candidate& c, const TPickSegment& segment, CMeshCollider*& tree) {
  tree = nullptr;
  // For modes 1 and 3 the tree stays null and the candidate is always tested, with no box check.
  if (c.entity->pick_mode != 2) return true;
  if (!c.mesh) return false;
  TColTree& col_tree = *c.mesh->col_tree;
  col_tree.TreeCheck(*c.mesh);
  tree = col_tree.c_col_tree;
  return segment.MayReach(*c.mesh, col_tree.box_min, col_tree.box_max);
}

// The window point at depth (0 near, 1 far) in user space, or false when the
// camera's stored matrices give no point.
bool UnProject(const TCamera& camera, double x, double y, double depth, float& px, float& py, float& pz) {
  GLdouble ox = 0, oy = 0, oz = 0;
  if (gluUnProject(x, y, depth, camera.mod_mat, camera.proj_mat, camera.viewport, &ox, &oy, &oz) != GL_TRUE)
    return false;
  // z is negated into user space, as in TPickSegment::MayReach.
  px = float(ox), py = float(oy), pz = float(-oz);
  // Rejects non-finite points, so a camera whose stored matrices are degenerate counts as a miss
  // instead of sending NaN into the library.
  return std::isfinite(px) && std::isfinite(py) && std::isfinite(pz);
}

}  // namespace

void TPick::CreateList() {
  if (!ent_list) ent_list = new TEntity::List;
}

void TPick::Miss() {
  picked_ent = nullptr;
  picked_time = 1;
}

TEntity* TPick::Pick(float ax, float ay, float az, float bx, float by, float bz, float radius) {
  Scratch& s = Objects();
  // Set first, so the early return when no collision object can be made still leaves a miss in the
  // results.
  Miss();
  // The library line is a start point plus a direction, b - a. For example a = (1, 0, 0) and b =
  // (4, 0, 0) give direction (3, 0, 0).
  C_UpdateLineObject(s.line, ax, ay, az, bx - ax, by - ay, bz - az);
  CCollision* coll = C_CreateCollisionObject();
  if (!coll) return nullptr;
  const TPickSegment segment(ax, ay, az, bx, by, bz, radius);
  for (const Candidate& c : CurrentCandidates()) {
    TEntity* e = c.entity;
    if (e->pick_mode == 0 || e->Hidden()) continue;
    CMeshCollider* tree;
    if (!PickTree(c, segment, tree)) continue;
    // The placement is loaded for every candidate because C_Pick reads its tform in all modes.
    s.placement.Load(*e);
    // Mode 2 tests the tree, so only the sphere and box modes need the info. The box is passed as
    // its min corner and min plus size.
    if (e->pick_mode != 2)
      C_UpdateCollisionInfoObject(s.info, e->radius_x, e->box_x, e->box_y, e->box_z, e->box_x + e->box_w,
                                  e->box_y + e->box_h, e->box_z + e->box_d);
    // On a tie in contact time, a later candidate overwrites an earlier one, which is why the
    // later entry in ent_list wins.
    if (C_Pick(s.info, s.line, radius, coll, s.placement.tform, tree, e->pick_mode) == 1) picked_ent = e;
  }
  C_DeleteCollisionObject(coll);
  // Nothing is read back on a miss, so these results keep the last hit's values.
  if (picked_ent) {
    picked_x = C_CollisionX(), picked_y = C_CollisionY(), picked_z = C_CollisionZ();
    picked_nx = C_CollisionNX(), picked_ny = C_CollisionNY(), picked_nz = C_CollisionNZ();
    picked_time = C_CollisionTime();
    const auto* mesh = dynamic_cast<const TMesh*>(picked_ent);
    picked_surface = mesh ? mesh->GetSurface(C_CollisionSurface()) : nullptr;
    // The owning entity is recorded so that Forget can clear picked_surface when that mesh is
    // freed.
    surface_owner_ = picked_surface ? picked_ent : nullptr;
    picked_triangle = C_CollisionTriangle();
  }
  return picked_ent;
}

TEntity* TPick::CameraPick(TCamera& camera, float x, float y) {
  // Flips y, because OpenGL's window origin is the bottom-left corner. With height 600, y = 100
  // becomes 500.
  const double wy = double(TGlobal::height) - y;
  float ax, ay, az, bx, by, bz;
  // Depths 0 and 1 give the points on the near and far planes, so the ray spans the whole view
  // depth.
  if (!UnProject(camera, x, wy, 0, ax, ay, az) || !UnProject(camera, x, wy, 1, bx, by, bz)) {
    Miss();
    return nullptr;
  }
  return Pick(ax, ay, az, bx, by, bz, 0);
}

TEntity* TPick::EntityPick(const TEntity& entity, float range) {
  // TFormPoint returns its result in shared statics, so the start point is copied out before the
  // second call overwrites them.
  TEntity::TFormPoint(0, 0, 0, &entity, nullptr);
  const float ax = TEntity::tformed_x, ay = TEntity::tformed_y, az = TEntity::tformed_z;
  TEntity::TFormPoint(0, 0, range, &entity, nullptr);
  return Pick(ax, ay, az, TEntity::tformed_x, TEntity::tformed_y, TEntity::tformed_z, 0);
}

TEntity* TPick::LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
  return Pick(x, y, z, x + dx, y + dy, z + dz, radius);
}

int TPick::EntityVisible(const TEntity& src, const TEntity& dest) {
  // Every result is saved before the pick, because Pick overwrites them all.
  const float x = picked_x, y = picked_y, z = picked_z;
  const float nx = picked_nx, ny = picked_ny, nz = picked_nz;
  const float time = picked_time;
  TEntity* ent = picked_ent;
  TSurface* surface = picked_surface;
  const TEntity* owner = surface_owner_;
  const int triangle = picked_triangle;

  const TEntity* hit = Pick(src.EntityX(1), src.EntityY(1), src.EntityZ(1), dest.EntityX(1), dest.EntityY(1),
                            dest.EntityZ(1), 0);

  picked_x = x, picked_y = y, picked_z = z;
  picked_nx = nx, picked_ny = ny, picked_nz = nz;
  picked_time = time;
  picked_ent = ent;
  picked_surface = surface;
  surface_owner_ = owner;
  picked_triangle = triangle;
  // A miss (null) or a first hit on dest itself both count as visible.
  return hit && hit != &dest ? 0 : 1;
}

void TPick::SetMode(TEntity& entity, int mode) {
  // Only a change to or from 0 touches the list, so a change from 1 to 3 keeps the entity's place
  // and no entity is added twice. This runs before pick_mode is updated.
  if (entity.pick_mode == 0 && mode != 0) ent_list->AddLast(&entity);
  if (entity.pick_mode != 0 && mode == 0) ent_list->Remove(&entity);
  candidates_stale = true;
}

void TPick::Copied(TEntity& copy) {
  if (copy.pick_mode != 0) ent_list->AddLast(&copy);
  candidates_stale = true;
}

void TPick::Forget(const TEntity& entity) {
  // The null check on ent_list covers a Forget that runs before CreateList.
  if (entity.pick_mode != 0 && ent_list) ent_list->Remove(&entity);
  candidates_stale = true;
  if (picked_ent == &entity) picked_ent = nullptr;
  if (surface_owner_ == &entity) {
    picked_surface = nullptr;
    surface_owner_ = nullptr;
  }
}
