// Class descriptors of the scene entities, for scripts and the run-time type
// information. Position, rotation, scale and the fields that index the
// engine's tables are read-only here: scripts change them through the
// methods, which keep the matrices and lists consistent.
#include "core/class_declare.h"
#include "engine/engine_classes.h"
#include "engine/scene/camera.h"
#include "engine/scene/entity.h"
#include "engine/scene/light.h"
#include "engine/scene/mesh.h"
#include "engine/scene/pivot.h"
#include "engine/scene/sprite.h"

namespace {

// A freed entity may still be held by a script; it must not be used again.
const char* CheckEntity(const Object& object) {
  // Objects that are not entities pass the check: the cast gives null and so does the function.
  auto* entity = dynamic_cast<const TEntity*>(&object);
  // IsLive decides; for a freed entity the message comes back instead of null, and this function
  // is the check given to kEntityClass through OSTREL_CLASS_CHECKED.
  return entity && !TEntity::IsLive(entity) ? "Entity has been freed" : nullptr;
}

// Type codes, as the TSprite members bear out: "f" float, "i" int, "$" string, ":TName" a
// reference to an object of that class. A method's code is its parameters in parentheses followed
// by its result, e.g. RotateSprite(float) returning int is "(f)i". name is the only field here
// declared with OSTREL_FIELD rather than the read-only form, so it is the one scripts may assign;
// the trailing empty entry ends the table, as in every table below.
constinit const ClassDeclaration kEntityDeclarations[] = {
    OSTREL_READONLY_FIELD(TEntity, px, "f"),
    OSTREL_READONLY_FIELD(TEntity, py, "f"),
    OSTREL_READONLY_FIELD(TEntity, pz, "f"),
    OSTREL_READONLY_FIELD(TEntity, sx, "f"),
    OSTREL_READONLY_FIELD(TEntity, sy, "f"),
    OSTREL_READONLY_FIELD(TEntity, sz, "f"),
    OSTREL_READONLY_FIELD(TEntity, rx, "f"),
    OSTREL_READONLY_FIELD(TEntity, ry, "f"),
    OSTREL_READONLY_FIELD(TEntity, rz, "f"),
    OSTREL_FIELD(TEntity, name, "$"),
    OSTREL_READONLY_FIELD(TEntity, class_name, "$"),
    OSTREL_READONLY_FIELD(TEntity, hide, "i"),
    OSTREL_READONLY_FIELD(TEntity, order, "i"),
    OSTREL_READONLY_FIELD(TEntity, parent, ":TEntity"),
    OSTREL_READONLY_FIELD(TEntity, brush, ":TBrush"),
    OSTREL_READONLY_FIELD(TEntity, radius_x, "f"),
    OSTREL_READONLY_FIELD(TEntity, radius_y, "f"),
    OSTREL_READONLY_FIELD(TEntity, collision_type, "i"),
    OSTREL_READONLY_FIELD(TEntity, pick_mode, "i"),
    OSTREL_METHOD(TEntity, PositionEntity, "(f,f,f,i)i"),
    OSTREL_METHOD(TEntity, MoveEntity, "(f,f,f)i"),
    OSTREL_METHOD(TEntity, TranslateEntity, "(f,f,f,i)i"),
    OSTREL_METHOD(TEntity, ScaleEntity, "(f,f,f,i)i"),
    OSTREL_METHOD(TEntity, RotateEntity, "(f,f,f,i)i"),
    OSTREL_METHOD(TEntity, TurnEntity, "(f,f,f,i)i"),
    OSTREL_METHOD(TEntity, PointEntity, "(:TEntity,f)i"),
    OSTREL_METHOD(TEntity, EntityColor, "(f,f,f)i"),
    OSTREL_METHOD(TEntity, EntityAlpha, "(f)i"),
    OSTREL_METHOD(TEntity, EntityShininess, "(f)i"),
    OSTREL_METHOD(TEntity, EntityTexture, "(:TTexture,i,i)i"),
    OSTREL_METHOD(TEntity, EntityBlend, "(i)i"),
    OSTREL_METHOD(TEntity, EntityFX, "(i)i"),
    OSTREL_METHOD(TEntity, EntityOrder, "(i)i"),
    OSTREL_METHOD(TEntity, ShowEntity, "()i"),
    OSTREL_METHOD(TEntity, HideEntity, "()i"),
    OSTREL_METHOD(TEntity, Hidden, "()i"),
    OSTREL_METHOD(TEntity, NameEntity, "($)i"),
    OSTREL_METHOD_NULLABLE(TEntity, EntityParent, "(:TEntity,i)i"),
    OSTREL_METHOD(TEntity, GetParent, "():TEntity"),
    OSTREL_METHOD(TEntity, EntityX, "(i)f"),
    OSTREL_METHOD(TEntity, EntityY, "(i)f"),
    OSTREL_METHOD(TEntity, EntityZ, "(i)f"),
    OSTREL_METHOD(TEntity, EntityPitch, "(i)f"),
    OSTREL_METHOD(TEntity, EntityYaw, "(i)f"),
    OSTREL_METHOD(TEntity, EntityRoll, "(i)f"),
    OSTREL_METHOD(TEntity, EntityScaleX, "(i)f"),
    OSTREL_METHOD(TEntity, EntityScaleY, "(i)f"),
    OSTREL_METHOD(TEntity, EntityScaleZ, "(i)f"),
    OSTREL_METHOD(TEntity, EntityClass, "()$"),
    OSTREL_METHOD(TEntity, EntityName, "()$"),
    OSTREL_METHOD(TEntity, CountChildren, "()i"),
    OSTREL_METHOD(TEntity, GetChild, "(i):TEntity"),
    OSTREL_METHOD(TEntity, FindChild, "($):TEntity"),
    OSTREL_METHOD(TEntity, EntityDistance, "(:TEntity)f"),
    OSTREL_METHOD(TEntity, DeltaYaw, "(:TEntity)f"),
    OSTREL_METHOD(TEntity, DeltaPitch, "(:TEntity)f"),
    OSTREL_METHOD(TEntity, EntityType, "(i,i)i"),
    OSTREL_METHOD(TEntity, GetEntityType, "()i"),
    OSTREL_METHOD(TEntity, EntityRadius, "(f,f)i"),
    OSTREL_METHOD(TEntity, EntityBox, "(f,f,f,f,f,f)i"),
    OSTREL_METHOD(TEntity, ResetEntity, "()i"),
    OSTREL_METHOD(TEntity, CountCollisions, "()i"),
    OSTREL_METHOD(TEntity, CollisionX, "(i)f"),
    OSTREL_METHOD(TEntity, CollisionY, "(i)f"),
    OSTREL_METHOD(TEntity, CollisionZ, "(i)f"),
    OSTREL_METHOD(TEntity, CollisionEntity, "(i):TEntity"),
    OSTREL_METHOD(TEntity, EntityCollided, "(i):TEntity"),
    {}};

// Viewport position and size are ints; every camera field is read-only, so a script changes
// viewport, range, zoom and projection mode only through CameraViewport, CameraRange, CameraZoom
// and CameraProjMode. Clear colour, clear mode and fog have setters but no fields here, so scripts
// cannot read them back through this table.
constinit const ClassDeclaration kCameraDeclarations[] = {
    OSTREL_READONLY_FIELD(TCamera, vx, "i"),
    OSTREL_READONLY_FIELD(TCamera, vy, "i"),
    OSTREL_READONLY_FIELD(TCamera, vwidth, "i"),
    OSTREL_READONLY_FIELD(TCamera, vheight, "i"),
    OSTREL_READONLY_FIELD(TCamera, range_near, "f"),
    OSTREL_READONLY_FIELD(TCamera, range_far, "f"),
    OSTREL_READONLY_FIELD(TCamera, zoom, "f"),
    OSTREL_READONLY_FIELD(TCamera, proj_mode, "i"),
    OSTREL_METHOD(TCamera, CameraViewport, "(i,i,i,i)i"),
    OSTREL_METHOD(TCamera, CameraClsColor, "(f,f,f)i"),
    OSTREL_METHOD(TCamera, CameraClsMode, "(i,i)i"),
    OSTREL_METHOD(TCamera, CameraRange, "(f,f)i"),
    OSTREL_METHOD(TCamera, CameraZoom, "(f)i"),
    OSTREL_METHOD(TCamera, CameraProjMode, "(i)i"),
    OSTREL_METHOD(TCamera, CameraFogMode, "(i)i"),
    OSTREL_METHOD(TCamera, CameraFogColor, "(f,f,f)i"),
    OSTREL_METHOD(TCamera, CameraFogRange, "(f,f)i"),
    {}};

// Light type, range and colour are exposed read-only; LightRange and LightColor set them, and
// LightConeAngles takes two angles that have no matching field here. The light type has no setter
// in this table.
constinit const ClassDeclaration kLightDeclarations[] = {OSTREL_READONLY_FIELD(TLight, light_type, "i"),
                                                         OSTREL_READONLY_FIELD(TLight, range, "f"),
                                                         OSTREL_READONLY_FIELD(TLight, red, "f"),
                                                         OSTREL_READONLY_FIELD(TLight, green, "f"),
                                                         OSTREL_READONLY_FIELD(TLight, blue, "f"),
                                                         OSTREL_METHOD(TLight, LightRange, "(f)i"),
                                                         OSTREL_METHOD(TLight, LightColor, "(f,f,f)i"),
                                                         OSTREL_METHOD(TLight, LightConeAngles, "(f,f)i"),
                                                         {}};

// The bounds min_x to max_z and the surface count are read-only; each mesh method returns int
// except MeshWidth, MeshHeight and MeshDepth, which return float. The counting methods take no
// arguments and act on the whole mesh.
constinit const ClassDeclaration kMeshDeclarations[] = {OSTREL_READONLY_FIELD(TMesh, min_x, "f"),
                                                        OSTREL_READONLY_FIELD(TMesh, min_y, "f"),
                                                        OSTREL_READONLY_FIELD(TMesh, min_z, "f"),
                                                        OSTREL_READONLY_FIELD(TMesh, max_x, "f"),
                                                        OSTREL_READONLY_FIELD(TMesh, max_y, "f"),
                                                        OSTREL_READONLY_FIELD(TMesh, max_z, "f"),
                                                        OSTREL_READONLY_FIELD(TMesh, no_surfs, "i"),
                                                        OSTREL_METHOD(TMesh, FlipMesh, "()i"),
                                                        OSTREL_METHOD(TMesh, PaintMesh, "(:TBrush)i"),
                                                        OSTREL_METHOD(TMesh, FitMesh, "(f,f,f,f,f,f,i)i"),
                                                        OSTREL_METHOD(TMesh, ScaleMesh, "(f,f,f)i"),
                                                        OSTREL_METHOD(TMesh, RotateMesh, "(f,f,f)i"),
                                                        OSTREL_METHOD(TMesh, PositionMesh, "(f,f,f)i"),
                                                        OSTREL_METHOD(TMesh, UpdateNormals, "()i"),
                                                        OSTREL_METHOD(TMesh, MeshWidth, "()f"),
                                                        OSTREL_METHOD(TMesh, MeshHeight, "()f"),
                                                        OSTREL_METHOD(TMesh, MeshDepth, "()f"),
                                                        OSTREL_METHOD(TMesh, CountSurfaces, "()i"),
                                                        OSTREL_METHOD(TMesh, CountVertices, "()i"),
                                                        OSTREL_METHOD(TMesh, CountTriangles, "()i"),
                                                        {}};

// The sprite's roll, scale and view mode are readable but set only through the setters, whose
// values act at the next render; handle_x and handle_y have a setter but are not exposed as
// fields.
constinit const ClassDeclaration kSpriteDeclarations[] = {OSTREL_READONLY_FIELD(TSprite, angle, "f"),
                                                          OSTREL_READONLY_FIELD(TSprite, scale_x, "f"),
                                                          OSTREL_READONLY_FIELD(TSprite, scale_y, "f"),
                                                          OSTREL_READONLY_FIELD(TSprite, view_mode, "i"),
                                                          OSTREL_METHOD(TSprite, RotateSprite, "(f)i"),
                                                          OSTREL_METHOD(TSprite, ScaleSprite, "(f,f)i"),
                                                          OSTREL_METHOD(TSprite, HandleSprite, "(f,f)i"),
                                                          OSTREL_METHOD(TSprite, SpriteViewMode, "(i)i"),
                                                          {}};

// Entity heads the scene classes under the object descriptor, and is the only descriptor in this
// file given the freed-entity check.
constinit const ClassDescriptor kEntityClass =
    OSTREL_CLASS_CHECKED(TEntity, "TEntity", &kObjectClassDescriptor, kEntityDeclarations, &CheckEntity);
// TPivot only overrides TEntity members, so its descriptor takes nullptr instead of a declaration
// table.
constinit const ClassDescriptor kPivotClass = OSTREL_CLASS(TPivot, "TPivot", &kEntityClass, nullptr);
// Camera and light hang directly under the entity descriptor, each with its own table.
constinit const ClassDescriptor kCameraClass =
    OSTREL_CLASS(TCamera, "TCamera", &kEntityClass, kCameraDeclarations);
constinit const ClassDescriptor kLightClass =
    OSTREL_CLASS(TLight, "TLight", &kEntityClass, kLightDeclarations);
constinit const ClassDescriptor kMeshClass = OSTREL_CLASS(TMesh, "TMesh", &kEntityClass, kMeshDeclarations);
// The sprite's parent is the mesh descriptor, not the entity one, matching TSprite deriving from
// TMesh.
constinit const ClassDescriptor kSpriteClass =
    OSTREL_CLASS(TSprite, "TSprite", &kMeshClass, kSpriteDeclarations);

}  // namespace

// Registers all six descriptors, each parent before the classes that name it: entity first, and
// mesh before sprite.
void RegisterSceneClasses() {
  for (const ClassDescriptor* d :
       {&kEntityClass, &kPivotClass, &kCameraClass, &kLightClass, &kMeshClass, &kSpriteClass})
    RegisterClassDescriptor(*d);
}
