/*
 * Holds the engine's world-wide settings and runs the world-level steps: opening the display,
 * preparing OpenGL, ambient light, wireframe, collision rules, clearing the world and the
 * per-frame update. Graphics3D turns its arguments into a request with GraphicsRequest and opens
 * the display. GraphicsInit then loads the extensions, reads the hardware info, pushes the 2D
 * layer's state and sets the 3D state. Collision rules live in TCollisionPair::list, which
 * UpdateCollisions uses each frame. InitEngine starts the modules and registers the classes once.
 */
#include "engine/global.h"

#include <GL/glew.h>

#include "core/core_module.h"
#include "engine/collision/world/collision_world.h"
#include "engine/engine_classes.h"
#include "engine/material/texture.h"
#include "engine/material/texture_filter.h"
#include "engine/model/animation.h"
#include "engine/render/hardware_info.h"
#include "engine/scene/camera.h"
#include "engine/scene/engine_lists.h"
#include "engine/scene/entity.h"
#include "graphics/gl_drav2d_driver.h"
#include "graphics/gl_overlay.h"
#include "media/bmp_loader.h"
#include "media/jpeg_loader.h"
#include "media/png_loader.h"

int TGlobal::width = 0;
int TGlobal::height = 0;
int TGlobal::mode = 0;
int TGlobal::depth = 0;
int TGlobal::rate = 0;
// Ambient colour is kept on a 0..1 scale; AmbientLight takes 0..255.
float TGlobal::ambient_red = 0.5f;
float TGlobal::ambient_green = 0.5f;
float TGlobal::ambient_blue = 0.5f;
int TGlobal::vbo_enabled = 0;

// Flags of -1 mean double buffer, depth bits and accumulation bits. Modes 0 and 1 keep the given
// depth, or use 16 when it is 0. Any other mode gets depth 0, so mode 2 with depth 32 asks for
// depth 0.
TGraphicsRequest TGlobal::GraphicsRequest(int width, int height, int depth, int mode, int rate, int flags) {
  if (flags == -1) flags = GFX_DOUBLE_BUFFER | GFX_DEPTH_BITS | GFX_ACCUM_BITS;
  if (mode == 0 || mode == 1) {
    if (depth == 0) depth = 16;
  } else {
    depth = 0;  // mode 2 and every other mode ask for a window
  }
  return {width, height, depth, rate, flags};
}

int TGlobal::Graphics3D(int width, int height, int depth, int mode, int rate, int flags) {
  const TGraphicsRequest request = GraphicsRequest(width, height, depth, mode, rate, flags);
  TGlobal::width = width;
  TGlobal::height = height;
  TGlobal::depth = request.depth;
  TGlobal::mode = mode;
  TGlobal::rate = rate;
  SetGraphicsDriver(GLDrav2DDriver(), GFX_DOUBLE_BUFFER);
  // On failure this returns before GraphicsInit, so no OpenGL call is made.
  if (!Graphics(request.width, request.height, request.depth, request.hertz, request.flags)) return 0;
  GraphicsInit();
  return 1;
}

int TGlobal::GraphicsInit() {
  // Every texture loaded from a file is coloured and mipmapped unless the
  // program clears the filters.
  TTextureFilter::TextureFilter("", 9);
  // glewInit needs the context that Graphics has just opened, and it must run before GetInfo,
  // whose VBO result vbo_enabled copies.
  glewInit();
  THardwareInfo::GetInfo();
  vbo_enabled = THardwareInfo::VBOSupport;

  // The 2D state is pushed before EnableStates and Set3DLightingAndDepth change it, so the saved
  // copy is the 2D layer's own state.
  SaveStateFor3D();
  EnableStates();
  Set3DLightingAndDepth();
  return 0;
}

const std::vector<unsigned>& TGlobal::SavedMatrixStacks() {
  // The colour matrix belongs to the imaging subset, which not every
  // implementation has; asking for it there would only raise a GL error.
  static const std::vector<unsigned> with_colour = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE, GL_COLOR};
  static const std::vector<unsigned> without_colour = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE};
  // Both lists are built once and returned by reference. The choice between them is made on each
  // call from the extension string.
  return THardwareInfo::Extensions.find("GL_ARB_imaging") != std::string::npos ? with_colour : without_colour;
}

void TGlobal::SaveStateFor3D() {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  // Each stack is selected and then pushed, so the matrix mode is left at the last one, GL_COLOR
  // or GL_TEXTURE.
  for (GLenum stack : SavedMatrixStacks()) {
    glMatrixMode(stack);
    glPushMatrix();
  }
}

void TGlobal::Set3DLightingAndDepth() {
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
  glClearDepth(1.0);
  // With GL_LEQUAL, a fragment at the same depth as the stored one passes, so a surface drawn
  // again over itself still shows.
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  // When alpha testing is enabled, only fragments with alpha of 0.5 or more are kept.
  glAlphaFunc(GL_GEQUAL, 0.5f);
}

int TGlobal::EnableStates() {
  glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_FOG);
  glEnable(GL_CULL_FACE);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_NORMALIZE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  return 0;
}

int TGlobal::AmbientLight(float red, float green, float blue) {
  // Each value is divided by 255, so 255 gives 1 and 128 gives about 0.502.
  ambient_red = red / 255.0f;
  ambient_green = green / 255.0f;
  ambient_blue = blue / 255.0f;
  return 0;
}

int TGlobal::Wireframe(int enable) {
  glPolygonMode(GL_FRONT_AND_BACK, enable ? GL_LINE : GL_FILL);
  return 0;
}

int TGlobal::ClearCollisions() {
  TCollisionPair::list.clear();
  return 0;
}

int TGlobal::Collisions(int src_type, int dest_type, int method, int response) {
  // There is at most one rule per source and destination type. A repeat call overwrites method and
  // response in place; a new pair is appended.
  for (const Ref<TCollisionPair>& rule : TCollisionPair::list) {
    if (rule->src_type == src_type && rule->des_type == dest_type) {
      rule->col_method = method;
      rule->response = response;
      return 0;
    }
  }
  Ref<TCollisionPair> rule(new TCollisionPair());
  rule->src_type = src_type;
  rule->des_type = dest_type;
  rule->col_method = method;
  rule->response = response;
  TCollisionPair::list.push_back(rule);
  return 0;
}

int TGlobal::ClearWorld(int entities, int /*brushes: not kept in any list*/, int textures) {
  if (entities) {
    // Freeing a parent frees its children too, so take the first entity each
    // time rather than walking a list that shrinks under the walk.
    while (TEntity* entity = TEntity::entity_list ? TEntity::entity_list->First() : nullptr)
      entity->FreeEntity();
    // Collision rules are dropped together with the entities, not when only textures are cleared.
    ClearCollisions();
  }
  // FreeTexture removes the texture from tex_list, so taking First each time ends once the list is
  // empty.
  if (textures && TTexture::tex_list) {
    while (TTexture* texture = TTexture::tex_list->First()) texture->FreeTexture();
  }
  return 0;
}

int TGlobal::UpdateWorld(float anim_speed) {
  // Collisions are resolved before animations advance.
  UpdateCollisions();
  TAnimation::UpdateAnimations(anim_speed);
  return 0;
}

void InitEngine() {
  // The static flag makes every later call return at once.
  static bool done = false;
  if (done) return;
  done = true;
  InitCore();
  InitGLDrav2D();
  InitGLOverlay();
  // The picture readers, BMP, PNG, then JPEG: the newest is asked first.
  InitBMPLoader();
  InitPNGLoader();
  InitJPGLoader();
  InitEngineLists();
  RegisterMaterialClasses();
  RegisterSceneClasses();
}
