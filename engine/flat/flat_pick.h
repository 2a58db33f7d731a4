/// @file
/// The flat function layer for picking. A pick sweeps a ray (or a sphere of the
/// given radius) along a segment and returns the first entity it meets whose
/// pick mode is not 0 and that is not hidden, or null; the details of the last
/// pick are read back with PickedX ... PickedTriangle. A miss leaves PickedEntity
/// null and PickedTime 1 and keeps the other values of the last hit.
/// EntityVisible changes none of them.
///
/// Entity and camera arguments must be live ("CameraPick: null camera", ...).
#pragma once

#include "engine/scene/camera.h"
#include "engine/scene/entity.h"
#include "engine/scene/surface.h"

/// 0 not pickable, 1 sphere of the entity's radius, 2 a mesh's triangles, 3 its
/// box. obscurer is kept and has no effect.
int EntityPickMode(TEntity* entity, int mode, int obscurer = 0);
/// Through the window point (x, y), pixels from the window's top-left corner;
/// the camera must have rendered, else nothing is hit.
TEntity* CameraPick(TCamera* camera, float x, float y);
/// Along the entity's +z axis for range of its own units.
TEntity* EntityPick(TEntity* entity, float range);
/// From (x, y, z) to (x + dx, y + dy, z + dz).
TEntity* LinePick(float x, float y, float z, float dx, float dy, float dz, float radius = 0);
/// 1 when nothing pickable lies between the two entities' centres, or the
/// first thing there is dest.
int EntityVisible(TEntity* src, TEntity* dest);

float PickedX();
float PickedY();
float PickedZ();
float PickedNX();
float PickedNY();
float PickedNZ();
float PickedTime();  ///< 0 at the segment's start, 1 at its end
TEntity* PickedEntity();
TSurface* PickedSurface();  ///< the surface hit on a mesh picked by its triangles
int PickedTriangle();       ///< that triangle's number within the surface
