/*
 * Creates the engine's global lists by calling the list creator of each class that owns one,
 * entities first.
 */
#include "engine/scene/engine_lists.h"

#include "engine/material/texture.h"
#include "engine/material/texture_filter.h"
#include "engine/pick/pick.h"
#include "engine/scene/camera.h"
#include "engine/scene/entity.h"
#include "engine/scene/light.h"

void InitEngineLists() {
  TEntity::CreateLists();
  TCamera::CreateLists();
  TLight::CreateLists();
  TTexture::CreateList();
  TTextureFilter::CreateList();
  TPick::CreateList();
}
