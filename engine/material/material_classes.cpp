// Class descriptors of brushes and textures, for scripts and the run-time
// type information. Texture fields are read-only: their size, frames and
// flags describe the uploaded pictures.
#include "core/class_declare.h"
#include "engine/engine_classes.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"

namespace {

// Brush fields listed here can be read and set by name, and their codes follow the field types in
// brush.h. no_texs is readable only, since BrushTexture maintains it. BrushTexture is declared
// nullable so a script may pass no texture, which it stores as an empty slot.
constinit const ClassDeclaration kBrushDeclarations[] = {
    OSTREL_FIELD(TBrush, name, "$"),
    OSTREL_FIELD(TBrush, red, "f"),
    OSTREL_FIELD(TBrush, green, "f"),
    OSTREL_FIELD(TBrush, blue, "f"),
    OSTREL_FIELD(TBrush, alpha, "f"),
    OSTREL_FIELD(TBrush, shine, "f"),
    OSTREL_FIELD(TBrush, blend, "i"),
    OSTREL_FIELD(TBrush, fx, "i"),
    OSTREL_READONLY_FIELD(TBrush, no_texs, "i"),
    OSTREL_METHOD(TBrush, BrushColor, "(f,f,f)i"),
    OSTREL_METHOD(TBrush, BrushAlpha, "(f)i"),
    OSTREL_METHOD(TBrush, BrushShininess, "(f)i"),
    OSTREL_METHOD_NULLABLE(TBrush, BrushTexture, "(:TTexture,i,i)i"),
    OSTREL_METHOD(TBrush, BrushBlend, "(i)i"),
    OSTREL_METHOD(TBrush, BrushFX, "(i)i"),
    OSTREL_METHOD(TBrush, GetBrushTexture, "(i):TTexture"),
    {}};

// Texture settings change only through the listed methods, not by field. For example, ScaleTexture
// stores reciprocals rather than the values it is given.
constinit const ClassDeclaration kTextureDeclarations[] = {
    OSTREL_READONLY_FIELD(TTexture, file, "$"),      OSTREL_READONLY_FIELD(TTexture, flags, "i"),
    OSTREL_READONLY_FIELD(TTexture, blend, "i"),     OSTREL_READONLY_FIELD(TTexture, u_scale, "f"),
    OSTREL_READONLY_FIELD(TTexture, v_scale, "f"),   OSTREL_READONLY_FIELD(TTexture, u_pos, "f"),
    OSTREL_READONLY_FIELD(TTexture, v_pos, "f"),     OSTREL_READONLY_FIELD(TTexture, angle, "f"),
    OSTREL_READONLY_FIELD(TTexture, width, "i"),     OSTREL_READONLY_FIELD(TTexture, height, "i"),
    OSTREL_READONLY_FIELD(TTexture, no_frames, "i"), OSTREL_METHOD(TTexture, TextureBlend, "(i)i"),
    OSTREL_METHOD(TTexture, ScaleTexture, "(f,f)i"), OSTREL_METHOD(TTexture, PositionTexture, "(f,f)i"),
    OSTREL_METHOD(TTexture, RotateTexture, "(f)i"),  OSTREL_METHOD(TTexture, TextureWidth, "()i"),
    OSTREL_METHOD(TTexture, TextureHeight, "()i"),   OSTREL_METHOD(TTexture, TextureName, "()$"),
    OSTREL_METHOD(TTexture, CountMipmaps, "()i"),    {}};

// Both descriptors derive from the Object class descriptor.
constinit const ClassDescriptor kBrushClass =
    OSTREL_CLASS_NEW(TBrush, "TBrush", &kObjectClassDescriptor, kBrushDeclarations);
constinit const ClassDescriptor kTextureClass =
    OSTREL_CLASS(TTexture, "TTexture", &kObjectClassDescriptor, kTextureDeclarations);

}  // namespace

// InitEngine calls this after InitEngineLists and before RegisterSceneClasses.
void RegisterMaterialClasses() {
  RegisterClassDescriptor(kBrushClass);
  RegisterClassDescriptor(kTextureClass);
}
