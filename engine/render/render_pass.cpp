// The world's render pass: every camera's view in turn, each with its lights,
// its culled, faded and ordered meshes and its sprites turned to face it;
// optionally accumulated over jittered passes for anti-aliasing.
#include <GL/glew.h>

#include "engine/global.h"
#include "engine/render/render_state.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/mesh.h"
#include "engine/scene/sprite.h"

int TGlobal::aa = 0;
int TGlobal::ACSIZE = 0;
int TGlobal::jitter = 0;
float TGlobal::j[16][2] = {};

namespace {

// Sub-pixel jitter offsets (x, y) per pass, for each supported pass count.
struct JitterTable {
  int passes;
  double offsets[16][2];
};

const JitterTable kJitterTables[] = {
    {2, {{0.25, 0.75}, {0.75, 0.25}}},
    {3, {{0.503392279, 0.831796706}, {0.780601621, 0.250438094}, {0.226182893, 0.413155347}}},
    {4, {{0.375, 0.25}, {0.125, 0.75}, {0.875, 0.25}, {0.625, 0.75}}},
    {5, {{0.5, 0.5}, {0.3, 0.1}, {0.7, 0.9}, {0.9, 0.3}, {0.1, 0.7}}},
    {6,
     {{46 / 99.0, 46 / 99.0},
      {13 / 99.0, 79 / 99.0},
      {53 / 99.0, 86 / 99.0},
      {86 / 99.0, 53 / 99.0},
      {79 / 99.0, 13 / 99.0},
      {20 / 99.0, 20 / 99.0}}},
    {8,
     {{9 / 16.0, 7 / 16.0},
      {1 / 16.0, 15 / 16.0},
      {5 / 16.0, 11 / 16.0},
      {11 / 16.0, 13 / 16.0},
      {13 / 16.0, 3 / 16.0},
      {15 / 16.0, 9 / 16.0},
      {7 / 16.0, 1 / 16.0},
      {3 / 16.0, 5 / 16.0}}},
    {9,
     {{1 / 2.0, 1 / 2.0},
      {1 / 6.0, 17 / 18.0},
      {1 / 2.0, 1 / 6.0},
      {1 / 2.0, 5 / 6.0},
      {1 / 6.0, 5 / 18.0},
      {5 / 6.0, 7 / 18.0},
      {1 / 6.0, 11 / 18.0},
      {5 / 6.0, 13 / 18.0},
      {5 / 6.0, 1 / 18.0}}},
    {12,
     {{5 / 12.0, 5 / 8.0},
      {11 / 12.0, 7 / 8.0},
      {1 / 4.0, 3 / 8.0},
      {5 / 12.0, 1 / 8.0},
      {3 / 4.0, 1 / 8.0},
      {1 / 12.0, 1 / 8.0},
      {3 / 4.0, 5 / 8.0},
      {1 / 4.0, 7 / 8.0},
      {7 / 12.0, 3 / 8.0},
      {11 / 12.0, 3 / 8.0},
      {1 / 12.0, 5 / 8.0},
      {7 / 12.0, 7 / 8.0}}},
    {16,
     {{3 / 8.0, 7 / 16.0},
      {5 / 8.0, 1 / 16.0},
      {7 / 8.0, 3 / 16.0},
      {1 / 8.0, 1 / 16.0},
      {3 / 8.0, 11 / 16.0},
      {7 / 8.0, 7 / 16.0},
      {5 / 8.0, 9 / 16.0},
      {3 / 8.0, 15 / 16.0},
      {5 / 8.0, 5 / 16.0},
      {1 / 8.0, 9 / 16.0},
      {1 / 8.0, 13 / 16.0},
      {3 / 8.0, 3 / 16.0},
      {7 / 8.0, 15 / 16.0},
      {7 / 8.0, 11 / 16.0},
      {1 / 8.0, 5 / 16.0},
      {5 / 8.0, 13 / 16.0}}},
};

const JitterTable* FindJitterTable(int passes) {
  for (const JitterTable& table : kJitterTables) {
    if (table.passes == passes) return &table;
  }
  return nullptr;
}

// Renders the view of every camera that is not hidden, in cam_list order.
void RenderCameras() {
  if (!TCamera::cam_list) return;  // the engine's lists do not exist yet: no camera
  for (TEntity* camera : *TCamera::cam_list)
    if (!camera->Hidden()) TGlobal::RenderCamera(static_cast<TCamera*>(camera));
}

}  // namespace

int TGlobal::AntiAlias(int samples) {
  if (samples == 0) {
    aa = 0;
    return 0;
  }
  const JitterTable* table = FindJitterTable(samples == 1 ? 2 : samples);
  if (!table) {
    aa = 0;
    ACSIZE = 0;
    return 0;
  }
  aa = 1;
  ACSIZE = table->passes;
  for (int i = 0; i < ACSIZE; ++i) {
    j[i][0] = float(table->offsets[i][0]);
    j[i][1] = float(table->offsets[i][1]);
  }
  return 0;
}

int TGlobal::RenderWorld() {
  if (aa) return RenderWorldAA();
  RenderCameras();
  return 0;
}

int TGlobal::RenderWorldAA() {
  glClear(GL_ACCUM_BUFFER_BIT);
  for (jitter = 0; jitter < ACSIZE; ++jitter) {
    RenderCameras();
    glAccum(GL_ACCUM, 1.0f / float(ACSIZE));
  }
  jitter = 0;
  glAccum(GL_RETURN, 1.0f);
  glFlush();
  return 0;
}

int TGlobal::RenderCamera(TCamera* camera) {
  camera->Update();
  // Slots go by position in light_list: the first light takes GL_LIGHT0 in
  // every render, whatever was created or freed since the last one.
  TLight::light_no = 0;
  for (TEntity* light : *TLight::light_list) light->Update();

  // Reused from render to render; a nested render (a camera drawn from inside
  // a mesh's drawing) would need its own list, which none does.
  static RenderList render_list;
  render_list.clear();
  for (TEntity* entity : *TEntity::entity_list) {
    auto* mesh = dynamic_cast<TMesh*>(entity);
    if (!mesh || mesh->Hidden() || mesh->brush->alpha == 0) continue;
    mesh->GetBounds();
    if (mesh->brush->fx == 0 && int(camera->EntityInFrustum(mesh)) == 0) continue;
    if (mesh->auto_fade == 1) AutoFade(camera, mesh);
    mesh->alpha_order = mesh->Alpha() ? camera->EntityDistanceSquared(*mesh) : 0;
    RenderListAdd(mesh, render_list);
  }
  UpdateSprites(camera, render_list);
  const TRenderPass pass;
  for (TMesh* mesh : render_list) mesh->Update();
  return 0;
}

int TGlobal::AutoFade(TCamera* camera, TMesh* mesh) {
  const float d = camera->EntityDistance(*mesh);
  if (d <= mesh->fade_near) {
    mesh->fade_alpha = 0;
  } else if (d >= mesh->fade_far) {
    mesh->fade_alpha = 1;
  } else {
    mesh->fade_alpha = (d - mesh->fade_near) / (mesh->fade_far - mesh->fade_near);
  }
  return 0;
}

int TGlobal::RenderListAdd(TMesh* mesh, RenderList& list) {
  const int order = mesh->order;
  size_t at = 0;
  if (order > 0) {
    while (at < list.size() && list[at]->order > order) ++at;
  } else if (order < 0) {
    at = list.size();
    while (at > 0 && list[at - 1]->order < order) --at;
  } else if (mesh->alpha_order > 0) {
    at = list.size();
    while (at > 0) {
      const TMesh* e = list[at - 1];
      // A mesh of positive order also stops the walk, even a blended one
      // nearer than this mesh: positive orders always draw first.
      if (e->order > 0 || (e->order == 0 && (e->alpha_order >= mesh->alpha_order || e->alpha_order == 0)))
        break;
      --at;
    }
  } else {
    while (at < list.size() && list[at]->order > 0) ++at;
  }
  list.insert(list.begin() + ptrdiff_t(at), mesh);
  return 0;
}

int TGlobal::UpdateSprites(TCamera* camera, RenderList& list) {
  for (TMesh* mesh : list)
    if (auto* sprite = dynamic_cast<TSprite*>(mesh)) sprite->UpdateBillboard(*camera);
  return 0;
}
