// Outline fonts rasterised by FreeType: TrueType, OpenType and every other
// format the library reads, from a file path or from any stream location.
//
// Glyph i of a font is FreeType's glyph i + 1, so FreeType's missing-glyph
// shape (its glyph 0) is never used and an unmapped character gives -1.
// Glyphs are rendered on first use into 8-bit alpha pixmaps (format 2) placed
// relative to the pen and the top of the line; FONT_SMOOTH pads them with one
// transparent pixel on every side. Every failure gives null (or, for a glyph,
// an empty glyph): bad locations and corrupt files never raise.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

#include "fonts/font.h"
#include "media/pixmap.h"

class TFreeTypeGlyph : public TGlyph {
 public:
  Ref<TPixmap> _pixmap;  // null for a glyph without pixels
  float _advance = 0;
  int _x = 0, _y = 0, _w = 0, _h = 0;

  Object* Pixels() override { return _pixmap.get(); }
  float Advance() override { return _advance; }
  void GetRect(int& x, int& y, int& width, int& height) override;
};

class TFreeTypeFont : public TFont {
 public:
  FT_FaceRec _face{};  // a copy of the face's public record, taken when opened
  FT_Face _ft_face = nullptr;
  int _style = 0;
  int _height = 0;                           // line height in pixels
  int _ascend = 0;                           // pixels above the baseline
  int _descend = 0;                          // pixels below it, negative
  std::vector<Ref<TFreeTypeGlyph>> _glyphs;  // one slot per glyph of the face
  // The file's bytes for a face opened from memory; FreeType reads them for as
  // long as the face lives.
  std::vector<unsigned char> _buf;
  int _buf_size = 0;

  TFreeTypeFont() = default;
  TFreeTypeFont(const TFreeTypeFont&) = delete;
  TFreeTypeFont& operator=(const TFreeTypeFont&) = delete;
  ~TFreeTypeFont() override;

  int Style() override { return _style; }
  int Height() override { return _height; }
  int CountGlyphs() override;
  // -1 when the face maps no glyph to the character (or c is negative).
  int CharToGlyph(int c) override;
  // Null for an index outside 0 ... CountGlyphs() - 1; an empty glyph (no
  // pixels, advance 0) when FreeType cannot render it. The same object each time.
  Ref<TGlyph> LoadGlyph(int index) override;

  // A location containing "::" after its first character is read whole
  // through the streams; any other string is a file path. Null when the
  // location cannot be read, FreeType cannot open face 0 of it, or no pixel
  // size from `size` down to 1 is available (a bitmap face takes its largest
  // size not above the request). Null for a size below 1.
  static Ref<TFreeTypeFont> Load(const std::string& url, int size, int style);
};

class TFreeTypeFontLoader : public TFontLoader {
 public:
  // Null unless url is a non-empty string.
  Ref<TFont> LoadFont(const StreamLocation& url, int size, int style) override;
};

// Puts the FreeType loader at the head of the font-loader chain (once), and
// starts the stream factories that memory locations are read through.
void InitFreeTypeFontLoader();
