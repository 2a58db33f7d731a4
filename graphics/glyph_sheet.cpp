#include "graphics/glyph_sheet.h"

#include <algorithm>

int TGlyphSheets::SideFor(int line_height) {
  const long long wanted = 12LL * (std::max(line_height, 0) + 2);
  int side = 128;
  while (side < 1024 && side < wanted) side *= 2;
  return side;
}

namespace {

// The first multiple of `step` at or after v.
int RoundUp(int v, int step) { return (v + step - 1) / step * step; }

}  // namespace

// Glyphs of mipmapped pages start at multiples of 8, as in their own
// textures, so that the first three smaller levels average the same pixels.
int TGlyphSheets::Alignment() const { return (flags_ & IMAGE_MIPMAPPED) ? 8 : 1; }

TGlyphSheets::Page* TGlyphSheets::PageWithRoom(int format, int w, int h, int& gx, int& gy) {
  const int a = Alignment();
  for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) {
    if (it->format != format) continue;
    Page& page = *it;
    gx = RoundUp(page.pen_x + 1, a);
    if (gx + w + 1 > side_) {  // the row is full: start the next
      page.row_y = page.row_bottom;
      page.pen_x = 0;
      gx = RoundUp(1, a);
    }
    gy = RoundUp(page.row_y + 1, a);
    if (gy + h + 1 <= side_) return &page;
    break;  // only the newest page of a format takes glyphs
  }
  Ref<TPixmap> pixels = CreatePixmap(side_, side_, format, 4);
  Ref<TImage> image = TImage::Create(side_, side_, 1, flags_, 0, 0, 0);
  if (!pixels || !image) return nullptr;
  pixels->ClearPixels(0);
  image->SetPixmap(0, pixels);
  pages_.push_back(Page{image, format, 0, 0, 0});
  gx = gy = RoundUp(1, a);
  return &pages_.back();
}

TGlyphSheets::Place TGlyphSheets::Add(TPixmap* glyph) {
  const int w = glyph ? glyph->width : 0, h = glyph ? glyph->height : 0;
  const int room = side_ - 2 * Alignment();
  if (w <= 0 || h <= 0 || w > room || h > room) return {};
  int x = 0, y = 0;  // where the glyph's pixels go; its rim lies around them
  Page* page = PageWithRoom(glyph->format, w, h, x, y);
  if (!page) return {};
  page->pen_x = x + w + 1;
  page->row_bottom = std::max(page->row_bottom, y + h + 1);

  // Writing through Lock drops the page's GPU copy, to be made again.
  TPixmap* sheet = page->image->Lock(0, 0, 1);
  sheet->Paste(glyph, x, y);
  sheet->Paste(glyph->Window(0, 0, 1, h), x - 1, y);
  sheet->Paste(glyph->Window(w - 1, 0, 1, h), x + w, y);
  sheet->Paste(sheet->Window(x - 1, y, w + 2, 1), x - 1, y - 1);
  sheet->Paste(sheet->Window(x - 1, y + h - 1, w + 2, 1), x - 1, y + h);
  return {page->image, x, y};
}
