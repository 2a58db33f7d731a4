/*
 * Draws a keypad-driven inspector over the rendered frame. DebugEntity turns key hits into the
 * static selection state and picks the entity or one of its descendants, plus a surface. It then
 * refreshes the marker sphere, the world-space surface copy and the projected markers, and prints
 * one information page. The helper entities are held in Ref members and are made again whenever
 * they are no longer live. Every method that takes an entity checks it itself, so each one can
 * also be called on its own. All text goes through TKelvo2D::Text at fixed pixel rows, mostly 20
 * apart.
 */
#include "engine/debug/debug.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/text.h"
#include "engine/flat/handle_check.h"
#include "engine/model/bone.h"
#include "engine/render/kelvo2d.h"
#include "engine/scene/light.h"
#include "engine/scene/pivot.h"
#include "engine/scene/sprite.h"
#include "system/polled_input.h"

namespace {

// Corners a surface can address (16-bit triangle corners).
constexpr int kMaxVertices = 65536;

// Takes the top-left pixel of the text and returns whatever TKelvo2D::Text returns.
int Print(int x, int y, const std::string& text) { return TKelvo2D::Text(x, y, text); }

// Tiny values are shown as 0 so that rounding noise does not fill the page.
std::string Value(float v) { return FloatText(v > -0.0001f && v < 0.0001f ? 0.0f : v); }

// The selection given to the functions that take an entity: null or live.
TEntity* Checked(TEntity* entity, const char* function) {
  // Null passes through, and any other pointer must be a live entity or the check raises. Callers
  // use this only for the check and ignore the result.
  return CheckOptionalEntity(entity, function, "entity");
}

TCamera* CheckedCamera(TCamera* camera, const char* function) {
  // A null camera passes through unchecked. Anything else must be a live camera.
  return camera ? &CheckCamera(camera, function) : nullptr;
}

// The inspector's own entity, unless FreeEntity or ClearWorld took it out of
// the world; then it is dropped so that a new one is made.
bool Alive(Ref<TMesh>& mesh) {
  // Resets a reference whose mesh left the world. The caller then sees false and builds a new
  // mesh.
  if (mesh && !TEntity::IsLive(mesh.get())) mesh = nullptr;
  return mesh != nullptr;
}

// The centre of a mesh's bounds in world space, into tformed_x/y/z.
void BoundsCentre(TMesh& mesh) {
  // Refreshes min and max first, so the midpoint reflects the mesh's current vertices.
  mesh.GetBounds();
  // The midpoint per axis is min plus half the span, for example min_x -2 and max_x 4 give 1. With
  // the mesh as source and a null destination, the result lands in world space.
  TEntity::TFormPoint(mesh.min_x + (mesh.max_x - mesh.min_x) / 2, mesh.min_y + (mesh.max_y - mesh.min_y) / 2,
                      mesh.min_z + (mesh.max_z - mesh.min_z) / 2, &mesh, nullptr);
}

// Projects a world point and prints text there. A point the projection sends
// out of reach of int pixel coordinates (behind or beside the eye) is skipped,
// since converting it would be undefined.
void PrintProjected(TCamera& camera, float x, float y, float z, const std::string& text) {
  camera.CameraProject(x, y, z);
  const float px = camera.ProjectedX(), py = camera.ProjectedY();
  constexpr float kLimit = 1e6f;
  // The negated test also rejects NaN, because every comparison with NaN is false.
  if (!(std::fabs(px) < kLimit && std::fabs(py) < kLimit)) return;
  Print(int(px), int(py), text);
}

}  // namespace

int TDebug::DebugWorld() {
  int entities = 0, cameras = 0, lights = 0, pivots = 0, meshes = 0, sprites = 0, bones = 0;
  // Each cast is tested separately, so an entity of a derived class counts under every listed
  // class it derives from, as well as in Entities.
  for (TEntity* e : *TEntity::entity_list) {
    ++entities;
    if (dynamic_cast<TCamera*>(e)) ++cameras;
    if (dynamic_cast<TLight*>(e)) ++lights;
    if (dynamic_cast<TPivot*>(e)) ++pivots;
    if (dynamic_cast<TMesh*>(e)) ++meshes;
    if (dynamic_cast<TSprite*>(e)) ++sprites;
    if (dynamic_cast<TBone*>(e)) ++bones;
  }
  Print(0, 120, "Entities: " + std::to_string(entities));
  Print(0, 140, "Cameras: " + std::to_string(cameras));
  Print(0, 160, "Lights: " + std::to_string(lights));
  Print(0, 180, "Pivots: " + std::to_string(pivots));
  Print(0, 200, "Meshes: " + std::to_string(meshes));
  Print(0, 220, "Sprites: " + std::to_string(sprites));
  Print(0, 240, "Bones: " + std::to_string(bones));
  return 0;
}

TEntity* TDebug::DebugEntity(TEntity* entity, TCamera* camera) {
  Checked(entity, "DebugEntity");
  CheckedCamera(camera, "DebugEntity");
  if (!entity) return nullptr;

  // The net number of presses this frame moves the index, for example two + hits and one - hit
  // advance it by one.
  cno += KeyHit(kKeyNext) - KeyHit(kKeyPrevious);
  // The number of descendants, so valid indices run from 0 (the entity itself) to n.
  const int n = TEntity::CountAllChildren(*entity, 0);
  if (cno < 0) cno = 0;
  // The index is clamped after moving, for example n 3, cno 3 and two + hits give 5, which comes
  // back to 3.
  if (cno > n) cno = n;

  TEntity* sel = entity;
  if (cno > 0) {
    int counter = 0;
    // counter starts at 0 and is advanced during the walk. If no child is found, the root stays
    // selected.
    if (TEntity* child = entity->GetChildFromAll(cno, counter, nullptr)) sel = child;
  }

  TSurface* surf = nullptr;
  if (auto* mesh = dynamic_cast<TMesh*>(sel)) {
    surf_no += KeyHit(kKeyNextSurface) - KeyHit(kKeyPreviousSurface);
    if (surf_no < 1) surf_no = 1;
    // The upper clamp runs last, so a mesh with no surfaces leaves surf_no at 0.
    if (surf_no > mesh->CountSurfaces()) surf_no = mesh->CountSurfaces();
    surf = mesh->GetSurface(surf_no);
  } else {
    // Leaving a mesh resets the index, so the next mesh selected starts from surface 1.
    surf_no = 0;
  }

  // Only an odd number of hits in one frame toggles the flag, for example three hits toggle it
  // once and two cancel out.
  if (KeyHit(kKeyShow) % 2) show_ents = show_ents ? 0 : 1;

  // The overlay entities are updated before the page is printed, so they follow the current
  // selection and show flag.
  UpdateBoundingSphere(sel);
  UpdateSurface(sel, surf);
  UpdateMarker(sel, camera);

  for (int page = 1; page <= 5; ++page) {
    // Pages are scanned upward, so if several page keys are hit in one frame the highest one wins.
    if (KeyHit(kKeyPage1 + page - 1)) info = page;
  }

  Print(0, 0,
        "Entity: " + std::to_string(cno) + "/" + std::to_string(n) + ". Name: " + sel->EntityName() +
            ". Class: " + sel->EntityClass());
  switch (info) {
    case 1:
      EntityInfo1(sel);
      break;
    case 2:
      EntityInfo2(sel, surf);
      break;
    case 3:
      EntityInfo3(sel, surf);
      break;
    case 4:
    // Pages 4 and 5 share the camera page.
    case 5:
      EntityInfo4(sel, camera);
      break;
    default:
      break;
  }
  return sel;
}

int TDebug::UpdateBoundingSphere(TEntity* entity) {
  Checked(entity, "UpdateBoundingSphere");
  if (!Alive(bounding_sphere)) {
    // A new translucent red sphere replaces one that was never made or was freed.
    bounding_sphere = TMesh::CreateSphere(16);
    bounding_sphere->EntityAlpha(0.25f);
    bounding_sphere->EntityColor(255, 0, 0);
  }
  auto* mesh = dynamic_cast<TMesh*>(entity);
  if (!show_ents || !mesh) {
    // The sphere is only hidden, so it is reused when the flag or selection brings it back.
    bounding_sphere->HideEntity();
    return 0;
  }
  bounding_sphere->ShowEntity();
  BoundsCentre(*mesh);
  const float cx = TEntity::tformed_x, cy = TEntity::tformed_y, cz = TEntity::tformed_z;
  // The cull radius magnitude is scaled by the largest global scale, for example r 2 with scales
  // 1, 3 and 0.5 gives 6.
  const float r = std::fabs(mesh->cull_radius);
  const float scale_x = r * mesh->EntityScaleX(1), scale_y = r * mesh->EntityScaleY(1),
              scale_z = r * mesh->EntityScaleZ(1);
  float s = scale_x;
  if (scale_y > s) s = scale_y;
  if (scale_z > s) s = scale_z;
  s = std::fabs(s);
  bounding_sphere->PositionEntity(cx, cy, cz, 1);
  bounding_sphere->ScaleEntity(s, s, s, 0);
  return 0;
}

int TDebug::UpdateSurface(TEntity* entity, TSurface* surface) {
  Checked(entity, "UpdateSurface");
  // The first call builds the mesh and its single surface. Later calls empty the previous copy, so
  // triangles do not pile up from frame to frame.
  if (!Alive(debug_mesh)) {
    debug_mesh = TMesh::CreateMesh();
    debug_surf = debug_mesh->CreateSurface();
    debug_mesh->EntityColor(255, 0, 0);
    debug_mesh->EntityAlpha(0.5f);
    debug_mesh->EntityOrder(-99);
  } else {
    debug_surf->ClearSurface(1, 1);
  }
  // The surface has already been emptied here, so hiding leaves no stale geometry behind.
  if (!show_ents || !surface || !entity) {
    debug_mesh->HideEntity();
    return 0;
  }
  debug_mesh->ShowEntity();
  TSurface& out = *debug_surf;
  auto corner = [&](int v) {
    // Maps a vertex from the entity's space into world space and appends it with zero texture
    // coordinates. The lambda returns the new index.
    TEntity::TFormPoint(surface->VertexX(v), surface->VertexY(v), surface->VertexZ(v), entity, nullptr);
    return out.AddVertex(TEntity::tformed_x, TEntity::tformed_y, TEntity::tformed_z, 0, 0);
  };
  // A triangle with a corner beyond the surface's vertices (AddTriangle
  // allows it) is left out: the inspector shows what a broken mesh holds
  // instead of failing on it.
  const int tris = surface->CountTriangles(), verts = surface->CountVertices();
  auto corners = [&](int t, int(&v)[3]) {
    for (int c = 0; c < 3; ++c) v[c] = surface->TriangleVertex(t, c);
    // Only the upper bound is tested.
    return v[0] < verts && v[1] < verts && v[2] < verts;
  };
  int v[3];
  // For example 20000 triangles need 60000 new vertices, which fits, while 30000 would need 90000
  // and take the shared branch.
  if (3 * tris <= kMaxVertices) {
    // Three new vertices per triangle.
    for (int t = 0; t < tris; ++t) {
      if (!corners(t, v)) continue;
      const int a = corner(v[0]), b = corner(v[1]), c = corner(v[2]);
      out.AddTriangle(a, b, c);
    }
  } else {
    // Too many triangles for three corners each within 16-bit indices: each
    // vertex of the surface is copied once and shared, which still fits.
    std::vector<int> copied(verts, -1);
    auto shared = [&](int vertex) {
      // A source vertex is copied the first time a triangle uses it. Vertices that no triangle
      // references are never copied.
      if (copied[vertex] < 0) copied[vertex] = corner(vertex);
      return copied[vertex];
    };
    for (int t = 0; t < tris; ++t) {
      if (!corners(t, v)) continue;
      const int a = shared(v[0]), b = shared(v[1]), c = shared(v[2]);
      out.AddTriangle(a, b, c);
    }
  }
  debug_mesh->PositionMesh(0, 0, 0);
  return 0;
}

int TDebug::UpdateMarker(TEntity* entity, TCamera* camera) {
  Checked(entity, "UpdateMarker");
  CheckedCamera(camera, "UpdateMarker");
  // Markers need both a camera to project with and an entity.
  if (!camera || !entity) return 0;
  // Only a mesh has bounds to mark the centre of.
  if (auto* mesh = dynamic_cast<TMesh*>(entity)) {
    BoundsCentre(*mesh);
    PrintProjected(*camera, TEntity::tformed_x, TEntity::tformed_y, TEntity::tformed_z, "X");
  }
  // "O" marks the entity's global position, which may differ from the bounds centre marked "X".
  PrintProjected(*camera, entity->EntityX(1), entity->EntityY(1), entity->EntityZ(1), "O");
  return 0;
}

int TDebug::EntityInfo1(TEntity* entity) {
  Checked(entity, "EntityInfo1");
  if (!entity) return 0;
  Print(0, 40, "1. Entity Position Info");
  const char* labels[] = {"X: ", "Y: ", "Z: ", "Pitch: ", "Yaw: ", "Roll: "};
  // Counting down prints the global block first at row 80 and the local block at row 240. Each
  // block has six value rows 20 apart below its heading.
  for (int global = 1; global >= 0; --global) {
    const int top = global ? 80 : 240;
    Print(0, top, global ? "Global:" : "Local:");
    const float values[] = {entity->EntityX(global),   entity->EntityY(global),
                            entity->EntityZ(global),   entity->EntityPitch(global),
                            entity->EntityYaw(global), entity->EntityRoll(global)};
    for (int i = 0; i < 6; ++i) Print(0, top + 20 + 20 * i, labels[i] + Value(values[i]));
  }
  return 0;
}

int TDebug::EntityInfo2(TEntity* entity, TSurface* surface) {
  Checked(entity, "EntityInfo2");
  auto* mesh = dynamic_cast<TMesh*>(entity);
  // A non-mesh entity gets only this message, without the page title.
  if (!mesh) {
    Print(0, 80, "Entity is not a mesh!");
    return 0;
  }
  Print(0, 40, "2. Surface Info");
  if (!surface) {
    Print(0, 80, "No surface");
    return 0;
  }
  // surf_no is the index DebugEntity clamped for this mesh.
  Print(0, 80, "Surface " + std::to_string(surf_no) + "/" + std::to_string(mesh->CountSurfaces()));
  Print(
      0, 100,
      "Vertices: " + std::to_string(surface->CountVertices()) + "/" + std::to_string(mesh->CountVertices()));
  Print(0, 120,
        "Triangles: " + std::to_string(surface->CountTriangles()) + "/" +
            std::to_string(mesh->CountTriangles()));
  Print(0, 160, "Alpha Enabled: " + std::to_string(surface->alpha_enable));
  Print(0, 200, "Surf Vmin: " + std::to_string(surface->vmin));
  Print(0, 220, "Surf Vmax: " + std::to_string(surface->vmax));
  return 0;
}

// Prints one column at x. Each non-empty texture slot of 0 to 3 takes three rows in a 60-pixel
// band, for example slot 2 at rows 360, 380 and 400. An empty slot leaves its band blank.
void TDebug::ListBrush(int x, const TBrush& brush) {
  Print(x, 100, "Name: " + brush.name);
  Print(x, 120, "Red: " + FloatText(brush.red));
  Print(x, 140, "Green: " + FloatText(brush.green));
  Print(x, 160, "Blue: " + FloatText(brush.blue));
  Print(x, 180, "Alpha: " + FloatText(brush.alpha));
  Print(x, 200, "Blend: " + std::to_string(brush.blend));
  Print(x, 220, "FX: " + std::to_string(brush.fx));
  for (int k = 0; k <= 3; ++k) {
    const TTexture* texture = brush.tex[k].get();
    if (!texture) continue;
    const std::string tex = "Tex" + std::to_string(k);
    Print(x, 240 + 60 * k, tex + " Name: " + texture->file);
    Print(x, 260 + 60 * k, tex + " Flags: " + std::to_string(texture->flags));
    Print(x, 280 + 60 * k, tex + " Blend: " + std::to_string(texture->blend));
  }
}

int TDebug::EntityInfo3(TEntity* entity, TSurface* surface) {
  Checked(entity, "EntityInfo3");
  Print(0, 40, "3. Brush Info");
  if (!surface) {
    Print(0, 100, "No surface");
  } else {
    const auto* mesh = dynamic_cast<TMesh*>(entity);
    // A non-mesh entity shows 0 as the surface count.
    const int count = mesh ? mesh->CountSurfaces() : 0;
    Print(0, 80, "Surface " + std::to_string(surf_no) + "/" + std::to_string(count) + " Brush:");
    if (surface->brush) {
      ListBrush(0, *surface->brush);
    } else {
      Print(0, 100, "No brush");
    }
  }
  Print(200, 80, "Entity Brush:");
  // A null entity is reported the same way as an entity without a brush.
  if (entity && entity->brush) {
    ListBrush(200, *entity->brush);
  } else {
    Print(200, 100, "No brush");
  }
  return 0;
}

int TDebug::EntityInfo4(TEntity* entity, TCamera* camera) {
  Checked(entity, "EntityInfo4");
  CheckedCamera(camera, "EntityInfo4");
  Print(0, 40, "3. Camera Info");
  if (camera && entity) {
    // The culling result is printed as a float, not truncated as in the flat EntityInView.
    Print(0, 80, "EntityInView: " + FloatText(camera->EntityInView(entity)));
  } else {
    Print(0, 80, "Camera entity not specified!");
  }
  return 0;
}
