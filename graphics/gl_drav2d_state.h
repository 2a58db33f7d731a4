// What the OpenGL 2D driver remembers of the OpenGL state, so that repeated
// settings of the blend mode, the bound texture and the texture enable never
// reach OpenGL. ResetGLState forgets it all: the next setting of each is sent.
#pragma once

struct GLDrav2DState {
  unsigned char DrawColor[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  float ix = 0, iy = 0, jx = 0, jy = 0;       // the matrix of the last SetTransform
  int StateBlend = 0;
  unsigned BoundTexture = 0;
  int TextureEnabled = 0;
};

GLDrav2DState& GLDrav2D();

// Forgets the cached blend mode, binding and enable, and disables texturing.
void ResetGLState();
void BindTex(unsigned name);
void EnableTex(unsigned name);
void DisableTex();
// The blend mode's OpenGL state, sent only when it differs from the last one.
void ApplyBlend(int blend);
