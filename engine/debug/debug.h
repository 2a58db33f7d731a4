// TDebug: the keypad-driven inspector. Call its functions every frame after
// RenderWorld and before the page flip: they write with Text over the
// rendered view and move the inspector's own entities (a translucent red
// sphere around the selection's bounds, a translucent red copy of its selected
// surface), which the next render shows.
//
// Keypad (key codes of polled input): + and - walk the entity given to
// DebugEntity (index 0) and its descendants in depth-first pre-order, * and /
// the selected mesh's surfaces, 0 shows or hides the sphere and the surface
// copy, 1 to 5 choose the information page. Selection, page and the show flag
// persist between calls and across entities.
//
// The inspector never writes the inspected entities: their colours and
// brushes stay as they are while they are selected and after the selection
// moves on. Its sphere and surface copy are ordinary entities of entity_list
// (DebugWorld counts them); when ClearWorld or FreeEntity removes them, the
// next call makes new ones.
//
// Entity and camera arguments may be null; any other pointer that is not a
// live entity (or camera) raises "<Function>: freed or invalid entity"
// ("... camera"), as the flat layer does.
#pragma once

#include "core/object.h"
#include "engine/scene/camera.h"
#include "engine/scene/entity.h"
#include "engine/scene/mesh.h"
#include "engine/scene/surface.h"

class TDebug {
 public:
  // Keypad key codes.
  static constexpr int kKeyNext = 107, kKeyPrevious = 109;                // + and -
  static constexpr int kKeyNextSurface = 106, kKeyPreviousSurface = 111;  // * and /
  static constexpr int kKeyShow = 96, kKeyPage1 = 97;                     // 0, and 1 .. 5 from 97

  // 0: the entity given to DebugEntity; n: its n-th descendant.
  inline static int cno = 0;
  // The selected surface (from 1) of a selected mesh; 0 for any other entity.
  inline static int surf_no = 0;
  inline static int info = 1;  // page 1 .. 5
  inline static int show_ents = 1;
  // Held by reference, so a copy freed by ClearWorld is recognised, never
  // reached through a dangling pointer.
  inline static Ref<TMesh> bounding_sphere;
  inline static Ref<TMesh> debug_mesh;
  inline static Ref<TSurface> debug_surf;

  TDebug() = delete;

  // The numbers of entities, cameras, lights, pivots, meshes (sprites
  // included), sprites and bones in entity_list, at x 0 from y 120 down.
  static int DebugWorld();
  // Reads the keypad, marks the selection and prints the header line and the
  // current page. Returns the selection, or null when entity is null.
  static TEntity* DebugEntity(TEntity* entity, TCamera* camera = nullptr);
  // The sphere around a mesh's bounds; hidden for other entities.
  static int UpdateBoundingSphere(TEntity* entity);
  // The surface's triangles, in world coordinates, as the overlay mesh's
  // geometry; hidden when surface is null. surface must belong to entity.
  static int UpdateSurface(TEntity* entity, TSurface* surface);
  // "X" at the projected centre of a mesh's bounds (meshes only) and "O" at
  // the entity's projected position; nothing without a camera.
  static int UpdateMarker(TEntity* entity, TCamera* camera);
  // Page 1: global and local position and rotation.
  static int EntityInfo1(TEntity* entity);
  // Page 2: the selected surface's counts, alpha flag and vertex range.
  static int EntityInfo2(TEntity* entity, TSurface* surface);
  // Page 3: the selected surface's brush and the entity's brush.
  static int EntityInfo3(TEntity* entity, TSurface* surface);
  // Pages 4 and 5: what the camera's culling test gives for the entity.
  static int EntityInfo4(TEntity* entity, TCamera* camera);

 private:
  static void ListBrush(int x, const TBrush& brush);
};
