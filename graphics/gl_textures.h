// Textures of the OpenGL 2D driver and their reclaiming.
//
// Each texture belongs to the OpenGL context that was current when it was
// made, known here by a serial number. Releasing a texture never calls OpenGL
// (it may happen anywhere): the name goes on a dead list and is deleted by the
// next CreateTex in its own context. When a context closes, its dead names are
// dropped, since the context takes its textures with it.
#pragma once

#include "media/pixmap.h"

// The context now current (0: none) and its end.
void GLTexturesUseContext(int context);
int GLTexturesContext();
void GLTexturesContextClosed(int context);
// A serial for a newly made context, never 0.
int GLTexturesNewContext();

// A w x h texture in the current context, levels allocated, clamped at the
// edges, filtered as the image flags ask, left bound (through BindTex).
unsigned CreateTex(int width, int height, int flags);
// Copies an RGBA pixmap of the texture's size into level 0 and, with
// IMAGE_MIPMAPPED, its halvings into the further levels.
void UploadTex(const TPixmap* pixmap, int flags);
void DeleteTex(unsigned name, int context);
// Names on the dead lists of the live contexts.
int DeadTextureCount();
