// Fonts as the 2D drawing layer consumes them, and the registry of font
// loaders that make them.
//
// A TFont numbers its glyphs from 0; CharToGlyph maps a character to that
// number (-1: no glyph). Glyphs are made on demand by LoadGlyph and carry an
// optional pixmap placed at (x, y) from the pen position and the top of the
// line. Loaders are made once by their module initialiser and put at the head
// of the chain with AddFontLoader; LoadFont asks them newest first. With no
// loader registered every request gives null.
#pragma once

#include "core/object.h"
#include "media/stream_factory.h"

// Glyph pixmaps get a transparent border, and image fonts filter them.
inline constexpr int FONT_SMOOTH = 4;

class TGlyph : public Object {
 public:
  // The glyph's pixmap (a TPixmap), or null for a glyph without pixels.
  virtual Object* Pixels() = 0;
  virtual float Advance() = 0;
  virtual void GetRect(int& x, int& y, int& width, int& height) = 0;
};

class TFont : public Object {
 public:
  virtual int Style() = 0;
  virtual int Height() = 0;
  virtual int CountGlyphs() = 0;
  virtual int CharToGlyph(int c) = 0;
  // Null for an index outside 0 ... CountGlyphs() - 1.
  virtual Ref<TGlyph> LoadGlyph(int index) = 0;
};

class TFontLoader : public Object {
 public:
  TFontLoader* _succ = nullptr;  // the next (older) loader
  virtual Ref<TFont> LoadFont(const StreamLocation& url, int size, int style) = 0;
};

// Puts the loader at the head of the chain, where it stays; a loader already
// in a chain is left where it is.
void AddFontLoader(TFontLoader* loader);
TFontLoader* FontLoaders();
// The first font a loader makes, or null.
Ref<TFont> LoadFont(const StreamLocation& url, int size, int style);
