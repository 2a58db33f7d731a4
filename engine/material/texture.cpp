/*
 * Loads, creates, caches, uploads and frees textures. A load finds the file and applies the filter
 * flags. It then returns any listed texture with the same file, flags and settings. Otherwise it
 * reads the picture as RGBA, cuts it into power-of-two frames or six cube faces, and appends the
 * texture to tex_list. No OpenGL object is made at load time: GLName creates and uploads a frame's
 * name on first use and records the graphics sequence, so names from a closed context are dropped
 * rather than deleted.
 */
#include "engine/material/texture.h"

#include <GL/glew.h>

#include <algorithm>
#include <filesystem>

#include "core/debug_log.h"
#include "core/runtime_error.h"
#include "engine/engine_errors.h"
#include "engine/material/texture_filter.h"
#include "graphics/graphics.h"
#include "media/pixmap_loader.h"
#include "media/pixmap_ops.h"
#include "media/stream_factory.h"

namespace {

TTexture::List& Textures() {
  // This throws until CreateList has made the list.
  if (!TTexture::tex_list) throw RuntimeError(kEngineNotInitialised);
  return *TTexture::tex_list;
}

// A file counts as found when ReadStream gives a stream that tests true.
bool Opens(const std::string& file) { return bool(ReadStream(file)); }

// The level count after level 0 when every side is halved down to 1.
int MipmapLevels(int width, int height) {
  // For example, 256 x 64 halves to 128x32, 64x16, 32x8, 16x4, 8x2, 4x1, 2x1 and 1x1, which is 8
  // levels.
  int levels = 0;
  while (width > 1 || height > 1) {
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
    ++levels;
  }
  return levels;
}

// A texture passed in is filled in place, so references the caller already holds stay valid.
Ref<TTexture> UseOrMake(TTexture* tex) { return tex ? Ref<TTexture>(tex) : MakeRef<TTexture>(); }

void ListOnce(TTexture* tex) {
  // Reloading into a texture that is already listed must not list it twice.
  if (!Textures().FindLink(tex)) Textures().AddLast(tex);
}

// Windows of w x h side by side from x = 0, each made power-of-two sized;
// empty when one is too large to resize.
std::vector<Ref<TPixmap>> SideBySide(TPixmap* picture, int count, int w, int h) {
  std::vector<Ref<TPixmap>> out;
  for (int i = 0; i < count; ++i) {
    // Window i starts at x = i * w, so 3 frames 64 wide start at x = 0, 64 and 128.
    out.push_back(TTexture::AdjustPixmap(picture->Window(i * w, 0, w, h)));
    if (!out.back()) return {};
  }
  return out;
}

// Face i of the picture, counting left to right, is uploaded to entry i of this table.
const GLenum kCubeFaceTargets[6] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
                                    GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                                    GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y};

}  // namespace

void TTexture::CreateList() {
  // A second call keeps the existing list.
  if (!tex_list) tex_list = new List();
}

int TTexture::Pow2Size(int n) {
  // The size doubles until it reaches n, capped at 2^30. So 100 gives 128, 128 stays 128, and 0 or
  // 1 give 1.
  int size = 1;
  while (size < n && size < (1 << 30)) size <<= 1;
  return size;
}

Ref<TPixmap> TTexture::AdjustPixmap(TPixmap* pixmap) {
  const int w = Pow2Size(pixmap->width), h = Pow2Size(pixmap->height);
  // A picture whose sides are already powers of two is returned itself, not copied.
  if (w == pixmap->width && h == pixmap->height) return pixmap;
  return ResizePixmap(pixmap, w, h);
}

Ref<TPixmap> TTexture::ApplyAlpha(const TPixmap* pixmap) {
  Ref<TPixmap> out = pixmap->Convert(PF_RGBA8888);
  if (!out) return nullptr;
  for (int y = 0; y < out->height; ++y) {
    unsigned char* p = out->PixelPtr(0, y);
    // Alpha is the integer mean of red, green and blue; (255, 0, 0) gives 85.
    for (int x = 0; x < out->width; ++x, p += 4) p[3] = static_cast<unsigned char>((p[0] + p[1] + p[2]) / 3);
  }
  return out;
}

int TTexture::FileFind(std::string& file) {
  if (Opens(file)) return 1;
  // With no separator, rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name. So
  // dir\sub/a.png becomes a.png.
  std::string shortened = file.substr(file.rfind('\\') + 1);
  shortened = shortened.substr(shortened.rfind('/') + 1);
  if (Opens(shortened)) {
    file = shortened;
    return 1;
  }
  DebugLog("ERROR: Cannot find texture: " + shortened);
  return 0;
}

std::string TTexture::FileAbs(const std::string& file) {
  // A name without a colon is taken as relative and prefixed with the current directory;
  // backslashes then become slashes.
  std::string out =
      file.find(':') == std::string::npos ? std::filesystem::current_path().string() + "/" + file : file;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

TTexture* TTexture::TexInList() const {
  // The cache key is the file plus flags, blend, scale, position and angle. Coords and the frame
  // layout are not compared.
  for (TTexture* t : Textures()) {
    if (t->file == file && t->flags == flags && t->blend == blend && t->u_scale == u_scale &&
        t->v_scale == v_scale && t->u_pos == u_pos && t->v_pos == v_pos && t->angle == angle)
      return t;
  }
  return nullptr;
}

// Filter flags are added with OR, so they never clear flags the caller gave.
void TTexture::FilterFlags() { flags |= TTextureFilter::FlagsFor(file); }

Ref<TPixmap> TTexture::LoadConverted() const {
  Ref<TPixmap> picture = LoadPixmap(file);
  if (!picture || picture->width < 1 || picture->height < 1) return nullptr;
  const int format = picture->format;
  // Alpha is judged on the source format, before the conversion adds an alpha channel.
  const bool has_alpha = format == PF_A8 || format == PF_BGRA8888 || format == PF_RGBA8888;
  if (format != PF_RGBA8888) picture = picture->Convert(PF_RGBA8888);
  // kAlpha derives alpha only for pictures that had none.
  if (picture && (flags & kAlpha) && !has_alpha) picture = ApplyAlpha(picture);
  if (picture && (flags & kMasked)) picture = MaskPixmap(picture, 0, 0, 0);
  return picture;
}

Ref<TTexture> TTexture::LoadTexture(const std::string& file, int flags, TTexture* tex) {
  return LoadAnimTexture(file, flags, 0, 0, 0, 1, tex);
}

Ref<TTexture> TTexture::LoadAnimTexture(const std::string& file, int flags, int frame_width, int frame_height,
                                        int first_frame, int frame_count, TTexture* tex) {
  // Cube maps take their own path and ignore the frame arguments.
  if (flags & kCubeMap) return LoadCubeMapTexture(file, flags, tex);
  Ref<TTexture> t = UseOrMake(tex);
  std::string found = file;
  if (!FileFind(found)) return nullptr;
  t->file = found;
  t->file_abs = FileAbs(found);
  t->flags = flags;
  // Filter flags are applied before the cache lookup, so they are part of the key.
  t->FilterFlags();
  if (TTexture* cached = t->TexInList(); cached && cached != t.get()) return cached;

  // Checked before the texture joins the list, so a failed load leaves no
  // half-made texture in the cache.
  if (frame_count < 1 || first_frame < 0 || frame_width < 0 || frame_height < 0) return nullptr;
  // Frame width and height must both be 0, meaning the whole picture is one frame, or both be set.
  if ((frame_width == 0) != (frame_height == 0)) return nullptr;
  Ref<TPixmap> picture = t->LoadConverted();
  if (!picture) return nullptr;
  if (frame_width == 0) {
    frame_width = picture->width;
    frame_height = picture->height;
  }
  // Integer division drops partial frames at the right and bottom edges.
  const int per_row = picture->width / frame_width, per_column = picture->height / frame_height;
  if (per_row < 1 || per_column < 1) return nullptr;

  std::vector<Ref<TPixmap>> frames;
  // A 256 x 128 picture with 64 x 64 frames has 4 per row and 2 per column. first_frame 6 starts
  // at column 2, row 1, and 3 frames take (2,1), (3,1), then wrap to (0,0).
  int column = first_frame % per_row;
  int row = (first_frame / per_row) % per_column;
  for (int i = 0; i < frame_count; ++i) {
    Ref<TPixmap> window =
        picture->Window(column * frame_width, row * frame_height, frame_width, frame_height);
    frames.push_back(AdjustPixmap(window));
    if (!frames.back()) return nullptr;  // too large to resize
    if (++column == per_row) {
      column = 0;
      row = (row + 1) % per_column;
    }
  }
  // The whole picture is kept in pixmap beside the frame windows.
  t->pixmap = picture;
  t->SetFrames(std::move(frames));
  ListOnce(t.get());
  return t;
}

Ref<TTexture> TTexture::CreateTexture(int width, int height, int flags, int frames, TTexture* tex) {
  if (flags & kCubeMap) return CreateCubeMapTexture(width, height, flags, tex);
  // width * frames must stay within 2^30, so 4 frames allow a width of at most 268435456.
  if (width < 1 || height < 1 || frames < 1 || width > (1 << 30) / frames) return nullptr;
  Ref<TPixmap> picture = TPixmap::Create(width * frames, height, PF_RGBA8888);
  if (!picture) return nullptr;
  picture->ClearPixels(0);
  // The frames sit side by side in one picture that has been cleared to 0.
  std::vector<Ref<TPixmap>> windows = SideBySide(picture, frames, width, height);
  if (windows.empty()) return nullptr;
  Ref<TTexture> t = UseOrMake(tex);
  t->pixmap = picture;
  t->flags = flags;
  t->SetFrames(std::move(windows));
  // Only a newly made texture is appended; a texture passed in is not appended here.
  if (!tex) Textures().AddLast(t.get());
  return t;
}

Ref<TTexture> TTexture::LoadCubeMapTexture(const std::string& file, int flags, TTexture* tex) {
  Ref<TTexture> t = UseOrMake(tex);
  std::string found = file;
  if (!FileFind(found)) return nullptr;
  t->file = found;
  t->file_abs = FileAbs(found);
  t->flags = flags;
  t->FilterFlags();
  if (TTexture* cached = t->TexInList(); cached && cached != t.get()) return cached;
  Ref<TPixmap> picture = t->LoadConverted();
  if (!picture || picture->width < 6) return nullptr;
  // The face width is a sixth of the picture width, so 768 x 128 gives six faces 128 wide.
  // Leftover columns are ignored.
  const int face = picture->width / 6;
  std::vector<Ref<TPixmap>> faces = SideBySide(picture, 6, face, picture->height);
  if (faces.empty()) return nullptr;
  t->pixmap = picture;
  t->SetFrames(std::move(faces));
  ListOnce(t.get());
  return t;
}

Ref<TTexture> TTexture::CreateCubeMapTexture(int width, int height, int flags, TTexture* tex) {
  if (width < 1 || height < 1 || width > (1 << 30) / 6) return nullptr;
  Ref<TPixmap> picture = TPixmap::Create(width * 6, height, PF_RGBA8888);
  if (!picture) return nullptr;
  picture->ClearPixels(0);
  std::vector<Ref<TPixmap>> faces = SideBySide(picture, 6, width, height);
  if (faces.empty()) return nullptr;
  Ref<TTexture> t = UseOrMake(tex);
  t->pixmap = picture;
  t->flags = flags;
  t->SetFrames(std::move(faces));
  if (!tex) Textures().AddLast(t.get());
  return t;
}

void TTexture::SetFrames(std::vector<Ref<TPixmap>> frames) {
  ForgetNames();
  frame_pixmaps = std::move(frames);
  width = frame_pixmaps[0]->width;
  height = frame_pixmaps[0]->height;
  const bool cube = (flags & kCubeMap) != 0;
  // A cube map counts as one frame made of six faces, so it gets one GL name. Its face pictures
  // stay in frame_pixmaps.
  no_frames = cube ? 1 : int(frame_pixmaps.size());
  gltex.assign(no_frames, 0);
  // Cube maps get no mipmap levels.
  no_mipmaps = (flags & kMipmapped) && !cube ? MipmapLevels(width, height) : 0;
}

void TTexture::ForgetNames() {
  // Names are deleted only when they belong to the current context; names from a closed context
  // are just zeroed.
  if (gl_seq == GraphicsSeq()) {
    for (int& name : gltex) {
      if (name) glDeleteTextures(1, reinterpret_cast<const GLuint*>(&name));
      name = 0;
    }
  }
  std::fill(gltex.begin(), gltex.end(), 0);
}

void TTexture::UploadLevels(unsigned target, Ref<TPixmap> picture, bool mipmaps) const {
  for (int level = 0;; ++level) {
    // The row length is the pitch in pixels at 4 bytes each, so rows longer than the width are
    // stepped correctly. It is reset to 0 after the loop so later uploads are not affected.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, picture->pitch / 4);
    glTexImage2D(target, level, GL_RGBA8, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture->pixels);
    // Each level halves both sides, down to 1 x 1.
    if (!mipmaps || (picture->width == 1 && picture->height == 1)) break;
    picture = ResizePixmap(picture, std::max(1, picture->width / 2), std::max(1, picture->height / 2));
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

unsigned TTexture::GLName(int frame) {
  if (frame < 0 || frame >= int(gltex.size()) || frame_pixmaps.empty()) return 0;
  if (gl_seq != GraphicsSeq()) {
    // The names belonged to a context that is gone with its textures.
    std::fill(gltex.begin(), gltex.end(), 0);
    gl_seq = GraphicsSeq();
  }
  // A frame is uploaded once, on its first request.
  if (gltex[frame]) return unsigned(gltex[frame]);
  GLuint name = 0;
  glGenTextures(1, &name);
  gltex[frame] = int(name);
  if (flags & kCubeMap) {
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    // All six faces go into the one name, without mipmaps.
    for (int i = 0; i < 6; ++i) UploadLevels(kCubeFaceTargets[i], frame_pixmaps[i], false);
  } else {
    glBindTexture(GL_TEXTURE_2D, name);
    UploadLevels(GL_TEXTURE_2D, frame_pixmaps[frame], (flags & kMipmapped) != 0);
  }
  return name;
}

int TTexture::TextureBlend(int value) {
  blend = value;
  return 0;
}

int TTexture::TextureCoords(int value) {
  coords = value;
  return 0;
}

int TTexture::ScaleTexture(float u, float v) {
  // The values are stored as reciprocals, so ScaleTexture(2, 4) keeps 0.5 and 0.25.
  u_scale = 1.0f / u;
  v_scale = 1.0f / v;
  return 0;
}

int TTexture::PositionTexture(float u, float v) {
  // The offsets are stored negated.
  u_pos = -u;
  v_pos = -v;
  return 0;
}

int TTexture::RotateTexture(float value) {
  angle = value;
  return 0;
}

int TTexture::MipmapWidth(int level) const {
  return level >= 0 && level <= no_mipmaps ? width / (level + 1) : 0;
}

int TTexture::MipmapHeight(int level) const {
  return level >= 0 && level <= no_mipmaps ? height / (level + 1) : 0;
}

int TTexture::SetCubeFace(int face) {
  cube_face = face;
  return 0;
}

int TTexture::SetCubeMode(int mode) {
  cube_mode = mode;
  return 0;
}

int TTexture::FreeTexture() {
  Ref<TTexture> keep(this);  // the list may hold the last reference
  if (tex_list) tex_list->Remove(this);
  pixmap = nullptr;
  cube_pixmap.clear();
  frame_pixmaps.clear();
  ForgetNames();
  // gltex is emptied after ForgetNames, so a later GLName returns 0 for every frame.
  gltex.clear();
  return 0;
}
