// TPick: finding the first pickable entity along a line.
//
// A pick sweeps a sphere (radius 0: a plain ray) along a segment of the world
// (user space) and reports the earliest contact with an entity whose
// pick_mode is not 0 and that is not hidden. The mode chooses the geometry:
// 1 a sphere of radius_x around the entity's global position (not scaled),
// 2 the triangles of a mesh placed by its full global matrix, hit only from
// the side they face (other kinds of entity are never hit in mode 2), 3 the
// entity's box, which follows its position and rotation but not its scale.
// Of contacts at the same time the entity later in ent_list wins. Every
// pickable entity is tested in every pick; a mesh costs what its collision
// tree's walk costs.
//
// The results of the last pick are class-level and read back one at a time.
// A miss sets picked_ent to null and picked_time to 1 and leaves the others
// as the last hit left them. EntityVisible changes none of them.
//
// Freeing the picked entity sets picked_ent to null, and freeing the mesh
// whose surface was hit sets picked_surface to null, so the results never
// name a freed object.
//
// Picks share the collision library's result variables with the collision
// pass: never pick while UpdateWorld runs.
#pragma once

#include "engine/scene/entity.h"
#include "engine/scene/surface.h"

class TCamera;

class TPick {
 public:
  // The pickable entities in the order they became pickable. Created by
  // CreateList; changed only by SetMode, Copied and Forget, which keep the
  // picks' own array of it up to date.
  inline static TEntity::List* ent_list = nullptr;
  inline static float picked_x = 0, picked_y = 0, picked_z = 0;
  inline static float picked_nx = 0, picked_ny = 0, picked_nz = 0;
  inline static float picked_time = 0;
  inline static TEntity* picked_ent = nullptr;
  inline static TSurface* picked_surface = nullptr;
  inline static int picked_triangle = 0;

  TPick() = delete;

  // Creates ent_list; idempotent (InitEngineLists calls it).
  static void CreateList();

  // Through the window point (x, y), in pixels from the window's top-left
  // corner, with the matrices and viewport of the camera's last render. A
  // camera that never rendered, or whose matrices cannot be inverted, picks
  // nothing (a miss).
  static TEntity* CameraPick(TCamera& camera, float x, float y);
  // From the entity's origin to (0, 0, range) of its own space. Leaves that
  // end point in TEntity::tformed_x/y/z.
  static TEntity* EntityPick(const TEntity& entity, float range);
  // From (x, y, z) to (x + dx, y + dy, z + dz).
  static TEntity* LinePick(float x, float y, float z, float dx, float dy, float dz, float radius);
  // 1 when nothing pickable lies between the two entities' global positions,
  // or the first thing there is dest; otherwise 0. Results stay as they were.
  static int EntityVisible(const TEntity& src, const TEntity& dest);
  // The pick of the segment from a to b swept with radius.
  static TEntity* Pick(float ax, float ay, float az, float bx, float by, float bz, float radius);

  static float PickedX() { return picked_x; }
  static float PickedY() { return picked_y; }
  static float PickedZ() { return picked_z; }
  static float PickedNX() { return picked_nx; }
  static float PickedNY() { return picked_ny; }
  static float PickedNZ() { return picked_nz; }
  static float PickedTime() { return picked_time; }
  static TEntity* PickedEntity() { return picked_ent; }
  static TSurface* PickedSurface() { return picked_surface; }
  static int PickedTriangle() { return picked_triangle; }

  // EntityPickMode's list keeping: joins ent_list when the mode goes from 0
  // to another value, leaves it when it goes back to 0.
  static void SetMode(TEntity& entity, int mode);
  // A copy of a pickable entity joins the end of ent_list.
  static void Copied(TEntity& copy);
  // Called when an entity is freed: it leaves ent_list and the results.
  static void Forget(const TEntity& entity);

 private:
  // A miss: no entity, time 1.
  static void Miss();

  // The mesh whose surface picked_surface is, so that freeing it clears it.
  inline static const TEntity* surface_owner_ = nullptr;
};
