/*
 * Draws overlays straight through OpenGL in window pixel coordinates: text in a built-in 8x16
 * bitmap font, plain rectangles and pixmaps. Each drawing call sits inside a
 * PushOrtho2D/PopOrtho2D pair, which saves and restores both matrices and the enable, texture and
 * transform attributes. The file also picks texture sizes the implementation accepts and turns
 * pixmaps into mipmapped or plain textures. The font texture is built on the first GLDrawText and
 * rebuilt whenever GraphicsSeq changes, and the old name is handed to DeleteTex with the context
 * it was made in.
 */
#include "graphics/gl_overlay.h"

#include <GL/gl.h>

#include "assets/builtin_fonts.h"
#include "core/runtime_error.h"
#include "core/text.h"
#include "graphics/gl_textures.h"
#include "graphics/graphics.h"
#include "media/pixmap_ops.h"
#include "media/resources.h"

namespace {

constexpr int kFormatRGBA = 6;
constexpr int kGlyphs = 96;
constexpr int kFontBytes = 16 * kGlyphs;

GLuint FontTexture = 0;
// GraphicsSeq() and the texture context when FontTexture was made: a texture
// name of a context that has since been replaced names nothing in the current
// one, and the old texture goes on its context's dead list.
int font_texture_seq = 0;
int font_texture_context = 0;
// These two matrices are file-wide, so PushOrtho2D/PopOrtho2D pairs must not nest: a second push
// overwrites what the first saved.
GLdouble saved_modelview[16];
GLdouble saved_projection[16];

// Returns the smallest power of two at or above n, capped at 2^30. Any n of 1 or less gives 1, and
// 100 gives 128.
int NextPowerOfTwo(int n) {
  int p = 1;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

Ref<TPixmap> AsRGBA(const TPixmap* pixmap) {
  if (pixmap->format == kFormatRGBA) return Ref<TPixmap>(const_cast<TPixmap*>(pixmap));
  return pixmap->Convert(kFormatRGBA);
}

// The font texture: 1024x16 texels, glyph n in columns n*8 .. n*8+7, white
// where its bit is set and transparent black elsewhere.
GLuint MakeFontTexture() {
  // The font data holds glyph n's row r at byte r*96+n, which makes 16 rows of 96 glyphs, or 1536
  // bytes. Bit b of a byte is column b, counted from the left.
  const unsigned char* font = ResourceData("gldrawtextfont.bin");
  if (!font || ResourceLength("gldrawtextfont.bin") < kFontBytes) return 0;
  Ref<TPixmap> pixmap = TPixmap::Create(1024, 16, kFormatRGBA);
  pixmap->ClearPixels(0);
  for (int r = 0; r < 16; ++r) {
    for (int n = 0; n < kGlyphs; ++n) {
      const unsigned char bits = font[r * kGlyphs + n];
      for (int b = 0; b < 8; ++b) {
        if (bits & (1 << b)) pixmap->WritePixel(n * 8 + b, r, int(0xFFFFFFFFu));
      }
    }
  }
  return GLTexFromPixmap(pixmap, 1);
}

}  // namespace

void InitGLOverlay() {
  const EmbeddedFile font = GLDrawTextFontFile();
  RegisterResource(font.name, font.data, int(font.size));
}

void PushOrtho2D() {
  glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_TRANSFORM_BIT);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetDoublev(GL_MODELVIEW_MATRIX, saved_modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, saved_projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The top edge is 0 and the bottom is the viewport height, so y grows downward and one unit is
  // one pixel, with (0,0) at the top-left.
  glOrtho(0, viewport[2], viewport[3], 0, -1, 1);
  glDisable(GL_CULL_FACE);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_DEPTH_TEST);
}

void PopOrtho2D() {
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(saved_projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(saved_modelview);
  glPopAttrib();
}

// Each dimension is first rounded up to a power of two, then checked with a proxy texture. A
// reported width of 0 means the size was refused, so both dimensions are halved (each no lower
// than 1) and the check repeats. For example, 3000x100 becomes 4096x128, then 2048x64 if that is
// refused. The loop throws only when even 1x1 is refused.
void GLAdjustTexSize(int& width, int& height) {
  width = NextPowerOfTwo(width);
  height = NextPowerOfTwo(height);
  for (;;) {
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, 4, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLint accepted = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &accepted);
    if (accepted != 0) return;
    if (width == 1 && height == 1) throw RuntimeError("Unable to calculate tex size");
    if (width > 1) width /= 2;
    if (height > 1) height /= 2;
  }
}

unsigned GLTexFromPixmap(const TPixmap* source, int mipmap) {
  Ref<TPixmap> pixmap = AsRGBA(source);
  int w = pixmap->width, h = pixmap->height;
  GLAdjustTexSize(w, h);
  // A picture whose size changed is stretched to the adjusted size, not padded.
  if (w != pixmap->width || h != pixmap->height) pixmap = ResizePixmap(pixmap, w, h);

  // The binding is saved and restored, so the BindTex cache in GLDrav2DState still matches OpenGL
  // afterwards.
  GLint saved_binding = 0, saved_row_length = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved_binding);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &saved_row_length);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  for (int level = 0;; ++level) {
    // The row length is the pitch divided by 4 bytes per RGBA pixel. It is set again on every
    // level because each resized pixmap may have its own pitch.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pixmap->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixmap->pixels);
    // Each mip level halves both sides down to 1x1. For example, 8x2 gives 4x1, then 2x1, then
    // 1x1.
    if (!mipmap || (w == 1 && h == 1)) break;
    if (w > 1) w /= 2;
    if (h > 1) h /= 2;
    pixmap = ResizePixmap(pixmap, w, h);
  }
  glBindTexture(GL_TEXTURE_2D, GLuint(saved_binding));
  glPixelStorei(GL_UNPACK_ROW_LENGTH, saved_row_length);
  return name;
}

void GLDrawText(const std::string& text, int x, int y) {
  if (FontTexture == 0 || font_texture_seq != GraphicsSeq()) {
    if (FontTexture != 0) DeleteTex(FontTexture, font_texture_context);
    FontTexture = MakeFontTexture();
    font_texture_seq = GraphicsSeq();
    font_texture_context = GLTexturesContext();
  }
  PushOrtho2D();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, FontTexture);
  glBegin(GL_QUADS);
  for (char32_t c : Utf8ToCodepoints(text)) {
    // Glyphs cover code points 32 to 127. Any other character draws nothing but still advances the
    // pen.
    const int n = int(c) - 32;
    if (n >= 0 && n < kGlyphs) {
      // The texture is 1024 texels wide, which makes 128 slots of 8 texels; only the first 96
      // slots hold glyphs.
      const float u = float(n) / 128.0f, u1 = float(n + 1) / 128.0f;
      glTexCoord2f(u, 0);
      glVertex2i(x, y);
      glTexCoord2f(u1, 0);
      glVertex2i(x + 8, y);
      glTexCoord2f(u1, 1);
      glVertex2i(x + 8, y + 16);
      glTexCoord2f(u, 1);
      glVertex2i(x, y + 16);
    }
    // A character beyond the first plane is two code units wide in UTF-16.
    x += c > 0xFFFF ? 16 : 8;
  }
  glEnd();
  PopOrtho2D();
}

void GLDrawRect(int x, int y, int width, int height) {
  PushOrtho2D();
  glBegin(GL_QUADS);
  glVertex2i(x, y);
  glVertex2i(x + width, y);
  glVertex2i(x + width, y + height);
  glVertex2i(x, y + height);
  glEnd();
  PopOrtho2D();
}

void GLDrawPixmap(const TPixmap* pixmap, int x, int y) {
  PushOrtho2D();
  Ref<TPixmap> flipped = YFlipPixmap(pixmap);
  if (flipped->format != kFormatRGBA) flipped = flipped->Convert(kFormatRGBA);
  // The raster position is set at the top-left, then a zero-sized glBitmap moves it by a
  // window-space offset without drawing. Window y grows upward, so -y-height lands on the image's
  // bottom row. glDrawPixels then fills upward from there, which is why the pixmap is flipped
  // first.
  glRasterPos2i(0, 0);
  glBitmap(0, 0, 0, 0, float(x), float(-y - flipped->height), nullptr);
  // Rows are read at the pixmap's own pitch, so padding at row ends is skipped.
  GLint saved_row_length = 0;
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &saved_row_length);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, flipped->pitch / 4);
  glDrawPixels(flipped->width, flipped->height, GL_RGBA, GL_UNSIGNED_BYTE, flipped->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, saved_row_length);
  PopOrtho2D();
}
