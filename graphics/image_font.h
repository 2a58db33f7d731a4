// Image fonts: DrawText's fonts, one image per glyph.
//
// The built-in font is the 8x16 bitmap font of the "kelvofont.bin" resource
// (codes 32-127; 16 rows of 96 bytes, byte r*96+n holding row r of glyph n,
// bit 0 the leftmost pixel), rasterised once into one pixmap whose 8x16
// windows become the glyph images. A loaded font wraps a TFont from the font
// loaders and makes each glyph's image the first time it is drawn or measured.
//
// Text is drawn from shared images: the built-in font's glyphs all lie on one
// sheet, and a loaded font copies each glyph it makes onto its glyph sheets as
// well, so that a line of text binds one texture rather than one per glyph.
// The pixels drawn are those of the glyphs' own images.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fonts/font.h"
#include "graphics/glyph_sheet.h"
#include "graphics/image.h"

class TImageGlyph : public Object {
 public:
  Ref<TImage> _image;  // null for a glyph without pixels
  float _advance = 0;
  int _x = 0, _y = 0, _w = 0, _h = 0;  // the image's offset from the pen and its size
  // The shared image the glyph is drawn from, and where its pixels lie on it;
  // null when it is drawn from its own image.
  Ref<TImage> _sheet;
  int _sheet_x = 0, _sheet_y = 0;

  TImage* Pixels() { return _image.get(); }
  float Advance() { return _advance; }
  void GetRect(int& x, int& y, int& w, int& h) {
    x = _x;
    y = _y;
    w = _w;
    h = _h;
  }
};

class TImageFont : public Object {
 public:
  Ref<TFont> _src_font;  // null for the built-in font
  std::vector<Ref<TImageGlyph>> _glyphs;
  int _imageFlags = 0;
  // Where a loaded font's glyphs are copied as they are made (null until the
  // first). The built-in font's one sheet holds glyph n at x = n * 9, its
  // ninth column repeating the eighth as the edge of the glyph's own texture
  // would.
  std::unique_ptr<TGlyphSheets> _sheets;
  // False: every glyph is drawn from its own image (for comparisons).
  bool _share_textures = true;

  virtual int Style();
  virtual int Height();
  virtual int CountGlyphs();
  // -1 when the font has no glyph for the character.
  virtual int CharToGlyph(int c);
  // Null for an index outside the font.
  virtual TImageGlyph* LoadGlyph(int index);
  // Draws the text's UTF-16 code units from the pen at (x, y), each glyph
  // transformed by the matrix; the pen moves along the matrix's x axis.
  virtual void Draw(const std::string& text, float x, float y, float ix, float iy, float jx, float jy);

  // Null when no font loader can read the location.
  static Ref<TImageFont> Load(const StreamLocation& url, int size, int style);
  static Ref<TImageFont> CreateDefault();
};

// The text's UTF-16 code units (a character beyond the first plane gives two).
std::u16string Utf16Units(const std::string& text);
// Sum of the advances of the glyphs of the text, truncated at every step.
int TextWidthIn(TImageFont* font, const std::string& text);

// Registers the built-in font as "kelvofont.bin". Idempotent.
void RegisterKelvoFont();
