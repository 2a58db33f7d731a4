#include "engine/flat/handle_check.h"

#include "engine/scene/camera.h"

TEntity& CheckEntity(TEntity* entity, const char* function, const char* role) {
  if (!entity) throw RuntimeError(NullHandleText(function, role));
  if (!TEntity::IsLive(entity)) throw RuntimeError(InvalidHandleText(function, role));
  return *entity;
}

TEntity* CheckOptionalEntity(TEntity* entity, const char* function, const char* role) {
  if (entity && !TEntity::IsLive(entity)) throw RuntimeError(InvalidHandleText(function, role));
  return entity;
}

TCamera& CheckCamera(TCamera* camera, const char* function) {
  // Checked by address first: a freed or foreign pointer must not be
  // converted as if it were an object.
  TEntity* entity = reinterpret_cast<TEntity*>(camera);
  auto* live = dynamic_cast<TCamera*>(&CheckEntity(entity, function, "camera"));
  if (!live) throw RuntimeError(InvalidHandleText(function, "camera"));
  return *live;
}
