// The picking methods of entities and cameras: each forwards to TPick.
#include "engine/pick/pick.h"
#include "engine/scene/camera.h"
#include "engine/scene/entity.h"

// SetMode must run before pick_mode is overwritten, because it compares the old mode with the new
// one to decide whether the entity joins or leaves ent_list.
int TEntity::EntityPickMode(int mode, int new_obscurer) {
  TPick::SetMode(*this, mode);
  pick_mode = mode;
  obscurer = new_obscurer;
  return 0;
}

TEntity* TEntity::EntityPick(float range) { return TPick::EntityPick(*this, range); }

TEntity* TEntity::LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
  return TPick::LinePick(x, y, z, dx, dy, dz, radius);
}

int TEntity::EntityVisible(const TEntity& src, const TEntity& dest) {
  return TPick::EntityVisible(src, dest);
}

TEntity* TCamera::CameraPick(float x, float y) { return TPick::CameraPick(*this, x, y); }
