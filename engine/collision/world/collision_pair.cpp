/*
 * Holds the collision rules and keeps the per-type entity lists. ListFor creates a type's list
 * lazily, and Forget removes an entity and every impact that names it.
 */
#include "engine/collision/world/collision_pair.h"

std::vector<Ref<TCollisionPair>> TCollisionPair::list;

TEntity::List* TCollisionPair::ListFor(int type) {
  if (type <= 0 || type >= kTypes) return nullptr;
  // Lists are created lazily and never freed. Type 0 gets none, so an entity of type 0 is in no
  // list.
  if (!ent_lists[type]) ent_lists[type] = new TEntity::List;
  return ent_lists[type];
}

void TCollisionPair::Forget(TEntity& entity) {
  if (TEntity::List* own = ExistingList(entity.collision_type)) own->Remove(&entity);
  entity.no_collisions = 0;
  entity.collision.clear();
  // Every listed entity of every type is scanned, because any mover may hold an impact naming this
  // entity.
  for (TEntity::List* types : ent_lists) {
    if (!types) continue;
    for (TEntity* other : *types) {
      for (TCollisionImpact& impact : other->collision) {
        if (impact.ent != &entity) continue;
        impact.ent = nullptr;
        impact.surf = nullptr;
      }
    }
  }
}
