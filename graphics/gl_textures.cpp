/*
 * Identifies OpenGL contexts by serial number and defers texture deletion. DeleteTex only queues a
 * name when its context is still live, and CreateTex, running in the current context, first
 * deletes that context's queued names. Closing a context unregisters it, drops its queue and, if
 * it was current, sets the current context to none. CreateTex allocates every level without data,
 * and UploadTex then fills them with glTexSubImage2D into the texture CreateTex left bound.
 */
#include "graphics/gl_textures.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "graphics/drav2d_driver.h"
#include "graphics/gl_drav2d_state.h"
#include "media/pixmap_ops.h"

namespace {

struct DeadTexture {
  unsigned name;
  int context;
};

// The value 0 means no context. IsLive rejects 0, so textures made with no current context are
// never queued.
int current_context = 0;
int last_serial = 0;
std::vector<int> live_contexts;
std::vector<DeadTexture> dead_textures;

bool IsLive(int context) {
  return context != 0 &&
         std::find(live_contexts.begin(), live_contexts.end(), context) != live_contexts.end();
}

void DeleteDeadTextures() {
  std::erase_if(dead_textures, [](const DeadTexture& dead) {
    if (dead.context != current_context) return false;
    glDeleteTextures(1, &dead.name);
    // OpenGL unbinds a deleted texture; the name may come back from glGenTextures.
    if (GLDrav2D().BoundTexture == dead.name) GLDrav2D().BoundTexture = 0;
    return true;
  });
}

}  // namespace

void GLTexturesUseContext(int context) { current_context = context; }
int GLTexturesContext() { return current_context; }

int GLTexturesNewContext() {
  // Wrapping past the largest int restarts the serials at 1, so 0 and negative serials are never
  // handed out.
  if (++last_serial <= 0) last_serial = 1;
  live_contexts.push_back(last_serial);
  return last_serial;
}

void GLTexturesContextClosed(int context) {
  std::erase(live_contexts, context);
  std::erase_if(dead_textures, [context](const DeadTexture& dead) { return dead.context == context; });
  if (current_context == context) current_context = 0;
}

unsigned CreateTex(int width, int height, int flags) {
  GLuint name = 0;
  glGenTextures(1, &name);
  // The new name is generated while this context's dead names still exist, so it cannot coincide
  // with any of them.
  DeleteDeadTextures();
  BindTex(name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const bool mipmapped = flags & IMAGE_MIPMAPPED;
  if (flags & IMAGE_FILTERED) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
  }
  // Storage is asked for with BGRA order: Mesa then keeps the texels as
  // B8G8R8A8, which its software rasteriser samples by a faster path (turned
  // images cost about a sixth less in the S1 benchmark). Uploads stay RGBA.
  for (int level = 0;; ++level) {
    // Levels are allocated with both sides halved, never below 1, until 1x1. For example, 8x2
    // allocates four levels: 8x2, 4x1, 2x1 and 1x1.
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    if (!mipmapped || (width == 1 && height == 1)) break;
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
  }
  return name;
}

void UploadTex(const TPixmap* pixmap, int flags) {
  Ref<TPixmap> level_pixmap(const_cast<TPixmap*>(pixmap));
  for (int level = 0;; ++level) {
    // The row length is counted in pixels, so the pitch is divided by the pixmap format's bytes
    // per pixel.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, level_pixmap->pitch / BytesPerPixel[level_pixmap->format]);
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, level_pixmap->width, level_pixmap->height, GL_RGBA,
                    GL_UNSIGNED_BYTE, level_pixmap->pixels);
    const int w = level_pixmap->width, h = level_pixmap->height;
    if (!(flags & IMAGE_MIPMAPPED) || (w == 1 && h == 1)) break;
    level_pixmap = ResizePixmap(level_pixmap, std::max(1, w / 2), std::max(1, h / 2));
    // A failed halving stops the upload. The levels not yet filled keep the storage CreateTex gave
    // them.
    if (!level_pixmap) break;
  }
  // The row length is set back to OpenGL's default of 0 (tightly packed rows), not to whatever it
  // was before.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void DeleteTex(unsigned name, int context) {
  if (IsLive(context)) dead_textures.push_back({name, context});
}

int DeadTextureCount() { return int(dead_textures.size()); }
