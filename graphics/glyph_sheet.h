// Glyph sheets: the glyphs of a loaded image font packed onto a few shared
// images, so that a line of text binds one texture instead of one per glyph.
//
// Glyphs are added as they are first used and placed row by row on square
// pages (on mipmapped pages, at multiples of 8 with transparent space between,
// so that minified text averages the same pixels as from its own textures). Each glyph sits in a cell one pixel larger on every side whose rim
// repeats the glyph's edge pixels: sampling just outside the glyph (filtering,
// turned or scaled text) reads what the clamped edge of the glyph's own
// texture would give, so the pixels drawn are those of the glyph's own image.
// Adding a glyph writes into a page's pixmap, which drops that page's GPU copy;
// callers add every glyph of a text before drawing any, so a page is uploaded
// once per text that brings new glyphs.
#pragma once

#include <vector>

#include "graphics/image.h"
#include "media/pixmap.h"

class TGlyphSheets {
 public:
  // Pages are `side` pixels square and made with the given image flags.
  TGlyphSheets(int side, int image_flags) : side_(side), flags_(image_flags) {}

  // Where a glyph's pixels lie on its page.
  struct Place {
    Ref<TImage> page;
    int x = 0, y = 0;
  };

  // Copies the glyph onto a page of its pixel format. An empty place (null
  // page) when the glyph is too large for a page or a page cannot be made.
  Place Add(TPixmap* glyph);

  int CountPages() const { return int(pages_.size()); }

  // The page side for a font whose lines are `line_height` pixels: room for
  // about a dozen rows of glyphs, 128 to 1024 pixels (larger glyphs keep
  // their own images).
  static int SideFor(int line_height);

 private:
  struct Page {
    Ref<TImage> image;
    int format = 0;
    int row_y = 0, row_bottom = 0, pen_x = 0;  // the row being filled: its top, the lowest cell so far, the next free column
  };

  int Alignment() const;
  // A page of the format with room for a w x h glyph, and where its pixels go.
  Page* PageWithRoom(int format, int w, int h, int& gx, int& gy);

  int side_, flags_;
  std::vector<Page> pages_;
};
