/*
 * Keeps one file-wide GLDrav2DState and passes the driver's texture and blend changes through it.
 * Each setter compares the request with the cached value, calls OpenGL only when it differs, and
 * then records the new value.
 */
#include "graphics/gl_drav2d_state.h"

#include <GL/gl.h>

#include "graphics/drav2d_driver.h"

namespace {
GLDrav2DState state;
}

GLDrav2DState& GLDrav2D() { return state; }

// OpenGL's texture binding is left alone and only forgotten here. BoundTexture 0 means the next
// BindTex of any nonzero name is sent. GL_TEXTURE_2D is disabled directly so that OpenGL agrees
// with TextureEnabled 0.
void ResetGLState() {
  state.StateBlend = 0;
  state.BoundTexture = 0;
  state.TextureEnabled = 0;
  glDisable(GL_TEXTURE_2D);
}

void BindTex(unsigned name) {
  if (name == state.BoundTexture) return;
  glBindTexture(GL_TEXTURE_2D, name);
  state.BoundTexture = name;
}

// Binds first even when texturing is already on, so switching textures while enabled costs only
// the bind.
void EnableTex(unsigned name) {
  BindTex(name);
  if (state.TextureEnabled) return;
  glEnable(GL_TEXTURE_2D);
  state.TextureEnabled = 1;
}

void DisableTex() {
  if (!state.TextureEnabled) return;
  glDisable(GL_TEXTURE_2D);
  state.TextureEnabled = 0;
}

void ApplyBlend(int blend) {
  if (blend == state.StateBlend) return;
  // The mode is recorded before the switch, so an unrecognised value is cached too, and repeating
  // it skips the call.
  state.StateBlend = blend;
  switch (blend) {
    // Mask mode turns blending off and lets the alpha test keep only fragments whose alpha is at
    // least 0.5, which gives hard edges.
    case BLEND_MASK:
      glDisable(GL_BLEND);
      glEnable(GL_ALPHA_TEST);
      glAlphaFunc(GL_GEQUAL, 0.5f);
      break;
    case BLEND_ALPHA:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDisable(GL_ALPHA_TEST);
      break;
    case BLEND_ADD:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      glDisable(GL_ALPHA_TEST);
      break;
    case BLEND_MULTIPLY:
      glEnable(GL_BLEND);
      glBlendFunc(GL_DST_COLOR, GL_ZERO);
      glDisable(GL_ALPHA_TEST);
      break;
    default:  // BLEND_SOLID and every unknown mode
      glDisable(GL_BLEND);
      glDisable(GL_ALPHA_TEST);
      break;
  }
}
