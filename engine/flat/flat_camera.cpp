/*
 * Checks camera handles and forwards calls to TCamera. CameraProject stores its result in the
 * static projected_x/y/z, and ProjectedX, ProjectedY and ProjectedZ read those values back. Read
 * them right after the projection you want, because the next CameraProject on any camera
 * overwrites them.
 */
#include "engine/flat/flat_camera.h"

#include "engine/flat/handle_check.h"

TCamera* CreateCamera(TEntity* parent) {
  // A null parent is allowed, but any other parent must be a live entity.
  return TCamera::CreateCamera(CheckOptionalEntity(parent, "CreateCamera", "parent"));
}

int CameraViewport(TCamera* camera, int x, int y, int width, int height) {
  return CheckCamera(camera, "CameraViewport").CameraViewport(x, y, width, height);
}
int CameraClsColor(TCamera* camera, float red, float green, float blue) {
  return CheckCamera(camera, "CameraClsColor").CameraClsColor(red, green, blue);
}
int CameraClsMode(TCamera* camera, int color, int zbuffer) {
  return CheckCamera(camera, "CameraClsMode").CameraClsMode(color, zbuffer);
}
int CameraRange(TCamera* camera, float near, float far) {
  return CheckCamera(camera, "CameraRange").CameraRange(near, far);
}
int CameraZoom(TCamera* camera, float zoom) { return CheckCamera(camera, "CameraZoom").CameraZoom(zoom); }
int CameraProjMode(TCamera* camera, int mode) {
  return CheckCamera(camera, "CameraProjMode").CameraProjMode(mode);
}
int CameraFogMode(TCamera* camera, int mode) {
  return CheckCamera(camera, "CameraFogMode").CameraFogMode(mode);
}
int CameraFogColor(TCamera* camera, float red, float green, float blue) {
  return CheckCamera(camera, "CameraFogColor").CameraFogColor(red, green, blue);
}
int CameraFogRange(TCamera* camera, float near, float far) {
  return CheckCamera(camera, "CameraFogRange").CameraFogRange(near, far);
}

int CameraProject(TCamera* camera, float x, float y, float z) {
  return CheckCamera(camera, "CameraProject").CameraProject(x, y, z);
}
// Returns the value from the last CameraProject call, whichever camera made it.
float ProjectedX() { return TCamera::projected_x; }
float ProjectedY() { return TCamera::projected_y; }
float ProjectedZ() { return TCamera::projected_z; }

int EntityInView(TCamera* camera, TEntity* entity) {
  TCamera& c = CheckCamera(camera, "EntityInView");
  // The camera is checked before the entity, so a bad camera is reported first. The result is
  // truncated to int.
  return int(c.EntityInView(&CheckEntity(entity, "EntityInView")));
}
