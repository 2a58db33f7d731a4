#include "fonts/freetype_font.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

#include "media/media_module.h"
#include "media/stream_exception.h"
#include "media/stream_helpers.h"

namespace {

// Made on the first Load and kept for the rest of the run.
FT_Library Library() {
  static FT_Library library = nullptr;
  if (!library && FT_Init_FreeType(&library) != 0) library = nullptr;
  return library;
}

int ClampToInt(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// 26.6 fixed point to whole pixels, rounding down.
int Pixels(FT_Pos v) { return ClampToInt(int64_t(v) >> 6); }

// The widest and tallest glyph bitmap accepted, in pixels: sixteen ems and a
// margin. Real glyphs stay far inside it; a corrupt font's scale can make a
// glyph of hundreds of millions of pixels.
double GlyphSizeLimit(FT_Face face) { return 16.0 * face->size->metrics.y_ppem + 256; }

// Row r from the top, whichever way the bitmap's rows run in memory.
const unsigned char* BitmapRow(const FT_Bitmap& bitmap, unsigned r) {
  const ptrdiff_t pitch = bitmap.pitch;
  if (pitch >= 0) return bitmap.buffer + ptrdiff_t(r) * pitch;
  return bitmap.buffer + ptrdiff_t(bitmap.rows - 1 - r) * -pitch;
}

// The bitmap as 8-bit coverage: grey levels scaled to 0 ... 255, set bits of a
// one-bit bitmap 255. Null for the colour and sub-pixel modes, which this
// loader never asks FreeType for.
Ref<TPixmap> AlphaPixmap(const FT_Bitmap& bitmap, int width, int rows) {
  int bits = 0;
  switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
      bits = 1;
      break;
    case FT_PIXEL_MODE_GRAY2:
      bits = 2;
      break;
    case FT_PIXEL_MODE_GRAY4:
      bits = 4;
      break;
    case FT_PIXEL_MODE_GRAY:
      bits = 8;
      break;
    default:
      return nullptr;
  }
  if (!bitmap.buffer && rows > 0) return nullptr;
  Ref<TPixmap> pixmap = CreatePixmap(width, rows, PF_A8, 4);
  if (!pixmap) return nullptr;
  const int levels = bits == 1 ? 2 : std::max(2, int(bitmap.num_grays));
  const int top = (1 << bits) - 1;
  for (int y = 0; y < rows; ++y) {
    const unsigned char* src = BitmapRow(bitmap, unsigned(y));
    unsigned char* dst = pixmap->PixelPtr(0, y);
    if (bits == 8 && levels == 256) {
      std::copy_n(src, width, dst);
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const int bit = x * bits;
      const int v = (src[bit >> 3] >> (8 - bits - (bit & 7))) & top;
      dst[x] = bits == 1 ? (v ? 255 : 0) : uint8_t(std::min(v, levels - 1) * 255 / (levels - 1));
    }
  }
  return pixmap;
}

}  // namespace

void TFreeTypeGlyph::GetRect(int& x, int& y, int& width, int& height) {
  x = _x;
  y = _y;
  width = _w;
  height = _h;
}

TFreeTypeFont::~TFreeTypeFont() {
  if (_ft_face) FT_Done_Face(_ft_face);
}

int TFreeTypeFont::CountGlyphs() { return int(_glyphs.size()); }

int TFreeTypeFont::CharToGlyph(int c) {
  if (c < 0 || !_ft_face) return -1;
  const FT_UInt index = FT_Get_Char_Index(_ft_face, FT_ULong(c));
  if (index == 0 || index > FT_UInt(INT_MAX)) return -1;
  return int(index) - 1;
}

Ref<TGlyph> TFreeTypeFont::LoadGlyph(int index) {
  if (index < 0 || size_t(index) >= _glyphs.size()) return nullptr;
  Ref<TFreeTypeGlyph>& slot = _glyphs[size_t(index)];
  if (slot) return slot;
  slot = new TFreeTypeGlyph();
  TFreeTypeGlyph* glyph = slot.get();
  // Loaded, measured, then rendered: what loading with rendering does, except
  // that a glyph far larger than the em (a corrupt font's) is refused before
  // FreeType allocates and clears its bitmap.
  if (FT_Load_Glyph(_ft_face, FT_UInt(index) + 1, FT_LOAD_DEFAULT) != 0) return slot;
  const FT_GlyphSlot g = _ft_face->glyph;
  const double limit = GlyphSizeLimit(_ft_face);
  if (g->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_BBox box;
    FT_Outline_Get_CBox(&g->outline, &box);
    if ((double(box.xMax) - double(box.xMin)) / 64 > limit ||
        (double(box.yMax) - double(box.yMin)) / 64 > limit)
      return slot;
  }
  if (g->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) != 0) return slot;
  if (g->format != FT_GLYPH_FORMAT_BITMAP) return slot;
  const FT_Bitmap& bitmap = g->bitmap;
  if (double(bitmap.width) > limit || double(bitmap.rows) > limit) return slot;
  glyph->_x = g->bitmap_left;
  glyph->_y = ClampToInt(int64_t(_ascend) - g->bitmap_top);
  glyph->_w = int(std::min<unsigned>(bitmap.width, INT_MAX));
  glyph->_h = int(std::min<unsigned>(bitmap.rows, INT_MAX));
  glyph->_advance = float(Pixels(g->advance.x));
  if (glyph->_w == 0) return slot;
  Ref<TPixmap> pixmap = AlphaPixmap(bitmap, glyph->_w, glyph->_h);
  if (pixmap && (_style & FONT_SMOOTH)) {
    Ref<TPixmap> padded = CreatePixmap(glyph->_w + 2, glyph->_h + 2, PF_A8, 4);
    if (padded) {
      padded->ClearPixels(0);
      padded->Paste(pixmap, 1, 1);
      glyph->_x -= 1;
      glyph->_y -= 1;
      glyph->_w += 2;
      glyph->_h += 2;
    }
    pixmap = padded;
  }
  glyph->_pixmap = pixmap;
  return slot;
}

Ref<TFreeTypeFont> TFreeTypeFont::Load(const std::string& url, int size, int style) {
  // A size below 1 has no pixel size to count down to.
  if (size < 1) return nullptr;
  const FT_Library library = Library();
  if (!library) return nullptr;
  Ref<TFreeTypeFont> font(new TFreeTypeFont());
  FT_Face face = nullptr;
  if (url.find("::", 1) != std::string::npos) {
    try {
      font->_buf = LoadByteArray(url);
    } catch (const TStreamException&) {
      return nullptr;
    }
    if (font->_buf.empty() || font->_buf.size() > size_t(INT_MAX)) return nullptr;
    font->_buf_size = int(font->_buf.size());
    if (FT_New_Memory_Face(library, font->_buf.data(), FT_Long(font->_buf_size), 0, &face) != 0)
      return nullptr;
  } else {
    // A path with a NUL in it would name another file.
    if (url.find('\0') != std::string::npos) return nullptr;
    if (FT_New_Face(library, url.c_str(), 0, &face) != 0) return nullptr;
  }
  font->_ft_face = face;

  // FreeType takes at most 0xFFFF pixels per em, and a face without outlines
  // only its fixed sizes; a request above either gets what the largest
  // request it accepts would, so the countdown can start there.
  int s = std::min(size, 0xFFFF);
  if (!FT_IS_SCALABLE(face)) {
    int largest = 0;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
      const int64_t ppem = face->available_sizes[i].y_ppem;  // 26.6, rounded as FreeType matches it
      largest = std::max(largest, ClampToInt((ppem >> 6) + ((ppem & 63) >= 32)));
    }
    s = std::min(s, largest);
  }
  while (s > 0 && FT_Set_Pixel_Sizes(face, 0, FT_UInt(s)) != 0) --s;
  if (s <= 0) return nullptr;

  font->_face = *face;
  font->_style = style;
  const FT_Size_Metrics& metrics = face->size->metrics;
  font->_height = Pixels(metrics.height);
  font->_ascend = Pixels(metrics.ascender);
  font->_descend = Pixels(metrics.descender);
  font->_glyphs.resize(size_t(std::max<FT_Long>(face->num_glyphs, 0)));
  return font;
}

Ref<TFont> TFreeTypeFontLoader::LoadFont(const StreamLocation& url, int size, int style) {
  if (!url.is_text() || url.text().empty()) return nullptr;
  return TFreeTypeFont::Load(url.text(), size, style);
}

void InitFreeTypeFontLoader() {
  static bool done = false;
  if (done) return;
  done = true;
  InitMedia();
  AddFontLoader(new TFreeTypeFontLoader());
}
