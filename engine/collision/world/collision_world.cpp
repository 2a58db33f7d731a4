/*
 * Runs the collision pass. UpdateCollisions walks each type's entities and hands each one that
 * moved to Sweep. Sweep builds a collision-info object for the movement and repeats rounds:
 * DetectRound finds the contact over the type's rules and obstacles, the rule's response is
 * applied, and RecordImpact stores the contact. Scratch holds the library vectors and obstacle
 * placement, made once and refilled on every use. RecordImpact reads contact data from library
 * calls that take no argument, right after the same round's detection and response.
 */
#include "engine/collision/world/collision_world.h"

#include <algorithm>

#include "engine/collision/collision_api.h"
#include "engine/collision/world/collision_pair.h"
#include "engine/collision/world/obstacle_placement.h"
#include "engine/scene/mesh.h"

namespace {

// Library objects refilled for every use; made on the first pass.
struct Scratch {
  CVector* dest = C_CreateVecObject(0, 0, 0);
  CVector* source = C_CreateVecObject(0, 0, 0);
  CVector* radii = C_CreateVecObject(0, 0, 0);
  TObstaclePlacement placement;
};

Scratch& Objects() {
  // The Scratch is created on the first pass and never destroyed, so its library objects live
  // until the process ends.
  static Scratch* scratch = new Scratch;
  return *scratch;
}

// True when some rule moves type t against a type that has entities.
bool MovesAgainstAnything(int t) {
  for (const Ref<TCollisionPair>& rule : TCollisionPair::list)
    if (rule->src_type == t && TCollisionPair::ExistingList(rule->des_type)) return true;
  return false;
}

// One round over every obstacle of type t's rules; the rule whose obstacle
// gave the earliest contact, or null.
const TCollisionPair* DetectRound(Scratch& s, CCollisionInfo* info, CCollision* coll, TEntity& mover, int t,
                                  TEntity*& hit) {
  // coll carries through the whole round, and hit and kept are overwritten on each detection
  // returning 1. The pair returned is therefore the last obstacle that reported a contact.
  const TCollisionPair* kept = nullptr;
  for (const Ref<TCollisionPair>& rule : TCollisionPair::list) {
    if (rule->src_type != t) continue;
    const TEntity::List* obstacles = TCollisionPair::ExistingList(rule->des_type);
    if (!obstacles) continue;
    for (TEntity* obstacle : *obstacles) {
      // A mover never tests against itself, and hidden obstacles are passed over.
      if (obstacle == &mover || obstacle->Hidden()) continue;
      // The placement must be loaded before the detect call, which takes its tform.
      s.placement.Load(*obstacle);
      // Method 2 uses only the mesh tree. The other methods hand over the obstacle's radius_x and
      // its box corners, x to x+w and so on.
      if (rule->col_method != 2) {
        const TEntity& o = *obstacle;
        C_UpdateCollisionInfoObject(info, o.radius_x, o.box_x, o.box_y, o.box_z, o.box_x + o.box_w,
                                    o.box_y + o.box_h, o.box_z + o.box_d);
      }
      CMeshCollider* tree = nullptr;
      // A mesh's tree is brought up to date before use. Other entities pass a null tree.
      if (auto* mesh = dynamic_cast<TMesh*>(obstacle)) {
        mesh->col_tree->TreeCheck(*mesh);
        tree = mesh->col_tree->c_col_tree;
      }
      if (C_CollisionDetect(info, coll, s.placement.tform, tree, rule->col_method) == 1) {
        hit = obstacle;
        kept = rule.get();
      }
    }
  }
  return kept;
}

void RecordImpact(TEntity& mover, TEntity& hit) {
  TCollisionImpact& impact = mover.collision.emplace_back();
  // no_collisions is kept equal to the vector's size, because the impact queries index collision
  // by it.
  mover.no_collisions = int(mover.collision.size());
  impact.x = C_CollisionX(), impact.y = C_CollisionY(), impact.z = C_CollisionZ();
  impact.nx = C_CollisionNX(), impact.ny = C_CollisionNY(), impact.nz = C_CollisionNZ();
  impact.time = C_CollisionTime();
  impact.ent = &hit;
  // The library's surface number is the one given to C_AddSurface. A non-mesh obstacle leaves surf
  // null.
  if (auto* mesh = dynamic_cast<TMesh*>(&hit)) impact.surf = mesh->GetSurface(C_CollisionSurface());
  impact.tri = C_CollisionTriangle();
}

// Sweeps mover of type t from its previous to its current position.
void Sweep(Scratch& s, TEntity& mover, int t) {
  C_UpdateVecObject(s.dest, mover.EntityX(1), mover.EntityY(1), mover.EntityZ(1));
  C_UpdateVecObject(s.source, mover.old_x, mover.old_y, mover.old_z);
  // radius_x is used for both x and z, which makes the mover an ellipsoid.
  C_UpdateVecObject(s.radii, mover.radius_x, mover.radius_y, mover.radius_x);
  CCollisionInfo* info = C_CreateCollisionInfoObject(s.dest, s.source, s.radii);
  // When no info object is made, the mover keeps its position unchanged.
  if (!info) return;
  for (;;) {
    CCollision* coll = C_CreateCollisionObject();
    if (!coll) break;
    TEntity* hit = nullptr;
    const TCollisionPair* rule = DetectRound(s, info, coll, mover, t, hit);
    int again = 0;
    if (rule) {
      again = C_CollisionResponse(info, coll, rule->response);
      RecordImpact(mover, *hit);
    }
    C_DeleteCollisionObject(coll);
    // Rounds continue only while the response returns 1. A round with no contact leaves again at 0
    // and ends the sweep.
    if (again != 1) break;
  }
  // The mover is moved only when the final call returns 1, and its global position is set.
  if (C_CollisionFinal(info) == 1)
    mover.PositionEntity(C_CollisionPosX(), C_CollisionPosY(), C_CollisionPosZ(), 1);
  C_DeleteCollisionInfoObject(info);
}

}  // namespace

int QuickCheck(const TEntity& ent, const TEntity& /*ent2*/) {
  // The floats are compared exactly, so any change at all counts as movement.
  return ent.EntityX(1) == ent.old_x && ent.EntityY(1) == ent.old_y && ent.EntityZ(1) == ent.old_z ? 0 : 1;
}

int UpdateCollisions() {
  Scratch& s = Objects();
  // Types go from 1 upward, so type 0 is never visited.
  for (int t = 1; t < TCollisionPair::kTypes; ++t) {
    TEntity::List* movers = TCollisionPair::ent_lists[t];
    if (!movers) continue;
    const bool moves = MovesAgainstAnything(t);
    for (TEntity* mover : *movers) {
      mover->no_collisions = 0;
      // Impacts are cleared before the hidden test, so a hidden mover keeps none.
      mover->collision.clear();
      if (mover->Hidden()) continue;
      // A mover that has not moved tests nothing.
      if (moves && QuickCheck(*mover, *mover) == 1) Sweep(s, *mover, t);
      // A hidden mover skips this through the continue above. When shown again, it is swept from
      // where it stood before it was hidden. After a sweep, the stored position is the one the
      // response left.
      mover->old_x = mover->EntityX(1), mover->old_y = mover->EntityY(1), mover->old_z = mover->EntityZ(1);
    }
  }
  return 0;
}

int BoxFromPoints(float x1, float y1, float z1, float x2, float y2, float z2, float& min_x, float& min_y,
                  float& min_z, float& max_x, float& max_y, float& max_z) {
  min_x = std::min(x1, x2), min_y = std::min(y1, y2), min_z = std::min(z1, z2);
  max_x = std::max(x1, x2), max_y = std::max(y1, y2), max_z = std::max(z1, z2);
  return 0;
}

int BoxFromTri(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3,
               float& min_x, float& min_y, float& min_z, float& max_x, float& max_y, float& max_z) {
  min_x = min_y = min_z = 1000000.0f;
  max_x = max_y = max_z = -1000000.0f;
  min_x = std::min({min_x, x1, x2, x3}), max_x = std::max({max_x, x1, x2, x3});
  min_y = std::min({min_y, y1, y2, y3}), max_y = std::max({max_y, y1, y2, y3});
  min_z = std::min({min_z, z1, z2, z3}), max_z = std::max({max_z, z1, z2, z3});
  return 0;
}

int BoxBoxIntersection(float min_x1, float min_y1, float min_z1, float max_x1, float max_y1, float max_z1,
                       float min_x2, float min_y2, float min_z2, float max_x2, float max_y2, float max_z2) {
  // The comparisons are strict, so boxes that share a face count as overlapping.
  if (max_x1 < min_x2 || min_x1 > max_x2) return 0;
  if (max_y1 < min_y2 || min_y1 > max_y2) return 0;
  if (max_z1 < min_z2 || min_z1 > max_z2) return 0;
  return 1;
}

int BoxSphereIntersection(float min_x, float min_y, float min_z, float max_x, float max_y, float max_z,
                          float cx, float cy, float cz, float radius) {
  // The gap is 0 on an axis where the centre lies inside. For example, a box from 0 to 1 with
  // centre x 3 and radius 2 gives 4 ≤ 4, which returns 1.
  auto gap = [](float c, float lo, float hi) { return c < lo ? lo - c : c > hi ? c - hi : 0.0f; };
  const float dx = gap(cx, min_x, max_x), dy = gap(cy, min_y, max_y), dz = gap(cz, min_z, max_z);
  return dx * dx + dy * dy + dz * dz <= radius * radius ? 1 : 0;
}
