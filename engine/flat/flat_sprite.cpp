/*
 * Checks sprite handles and forwards each call to the TSprite method of the same name. The
 * creators check only the optional parent.
 */
#include "engine/flat/flat_sprite.h"

#include "engine/flat/handle_check.h"

namespace {

// The order matches the mesh check: null first, then liveness by address, then the type test, so
// dynamic_cast never runs on a freed pointer and a live non-sprite entity is rejected.
TSprite& CheckSprite(TSprite* sprite, const char* function) {
  if (!sprite) throw RuntimeError(NullHandleText(function, "sprite"));
  if (!TEntity::IsLive(sprite) || !dynamic_cast<TSprite*>(static_cast<TEntity*>(sprite)))
    throw RuntimeError(InvalidHandleText(function, "sprite"));
  return *sprite;
}

}  // namespace

TSprite* CreateSprite(TEntity* parent) {
  return TSprite::CreateSprite(CheckOptionalEntity(parent, "CreateSprite", "parent"));
}

// tex_flags goes to the sprite loader unchanged.
TSprite* LoadSprite(const std::string& file, int tex_flags, TEntity* parent) {
  return TSprite::LoadSprite(file, tex_flags, CheckOptionalEntity(parent, "LoadSprite", "parent"));
}

int RotateSprite(TSprite* sprite, float angle) {
  return CheckSprite(sprite, "RotateSprite").RotateSprite(angle);
}

int ScaleSprite(TSprite* sprite, float x, float y) {
  return CheckSprite(sprite, "ScaleSprite").ScaleSprite(x, y);
}

int HandleSprite(TSprite* sprite, float x, float y) {
  return CheckSprite(sprite, "HandleSprite").HandleSprite(x, y);
}

int SpriteViewMode(TSprite* sprite, int mode) {
  return CheckSprite(sprite, "SpriteViewMode").SpriteViewMode(mode);
}
