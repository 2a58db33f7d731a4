/*
 * Checks entity and camera handles, then forwards each pick to the entity, the camera or the
 * shared TPick state. The Picked readers return what TPick recorded for the latest pick.
 */
#include "engine/flat/flat_pick.h"

#include "engine/flat/handle_check.h"
#include "engine/pick/pick.h"

int EntityPickMode(TEntity* entity, int mode, int obscurer) {
  return CheckEntity(entity, "EntityPickMode").EntityPickMode(mode, obscurer);
}
TEntity* CameraPick(TCamera* camera, float x, float y) {
  return CheckCamera(camera, "CameraPick").CameraPick(x, y);
}
TEntity* EntityPick(TEntity* entity, float range) {
  return CheckEntity(entity, "EntityPick").EntityPick(range);
}
// LinePick takes no handles, so it runs without any check.
TEntity* LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
  return TPick::LinePick(x, y, z, dx, dy, dz, radius);
}
// Both ends are checked and are named source and destination in any error.
int EntityVisible(TEntity* src, TEntity* dest) {
  return TPick::EntityVisible(CheckEntity(src, "EntityVisible", "source"),
                              CheckEntity(dest, "EntityVisible", "destination"));
}

float PickedX() { return TPick::PickedX(); }
float PickedY() { return TPick::PickedY(); }
float PickedZ() { return TPick::PickedZ(); }
float PickedNX() { return TPick::PickedNX(); }
float PickedNY() { return TPick::PickedNY(); }
float PickedNZ() { return TPick::PickedNZ(); }
float PickedTime() { return TPick::PickedTime(); }
TEntity* PickedEntity() { return TPick::PickedEntity(); }
TSurface* PickedSurface() { return TPick::PickedSurface(); }
int PickedTriangle() { return TPick::PickedTriangle(); }
