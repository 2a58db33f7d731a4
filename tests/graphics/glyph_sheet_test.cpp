// Glyph sheets: where glyphs go, the rims around them, and new pages.
#include "graphics/glyph_sheet.h"

#include <gtest/gtest.h>

namespace {

// A w x h A8 glyph whose pixel (x, y) is 1 + x + 10 * y.
Ref<TPixmap> Glyph(int w, int h) {
  Ref<TPixmap> p = CreatePixmap(w, h, PF_A8, 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *p->PixelPtr(x, y) = uint8_t(1 + x + 10 * y);
  return p;
}

int At(const TGlyphSheets::Place& place, int x, int y) {
  return *place.page->Lock(0, 1, 0)->PixelPtr(place.x + x, place.y + y);
}

TEST(GlyphSheets, GlyphsAreCopiedWithRimsRepeatingTheirEdges) {
  TGlyphSheets sheets(64, 0);
  Ref<TPixmap> glyph = Glyph(3, 2);
  const TGlyphSheets::Place a = sheets.Add(glyph);
  ASSERT_TRUE(a.page);
  for (int y = -1; y <= 2; ++y)
    for (int x = -1; x <= 3; ++x) {
      const int cx = std::clamp(x, 0, 2), cy = std::clamp(y, 0, 1);
      EXPECT_EQ(At(a, x, y), 1 + cx + 10 * cy) << x << "," << y;
    }
  // The next glyph's rim starts right after this one's.
  const TGlyphSheets::Place b = sheets.Add(glyph);
  EXPECT_EQ(b.page, a.page);
  EXPECT_EQ(b.x, a.x + 3 + 2);
  EXPECT_EQ(b.y, a.y);
  EXPECT_EQ(At(a, 3, 0), 3);  // a's rim is intact
}

TEST(GlyphSheets, RowsThenPagesFillAndTooLargeGlyphsStayOut) {
  TGlyphSheets sheets(16, 0);
  Ref<TPixmap> glyph = Glyph(5, 5);
  std::vector<TGlyphSheets::Place> places;
  for (int i = 0; i < 5; ++i) places.push_back(sheets.Add(glyph));
  // Two 7 x 7 cells per row and two rows per 16-pixel page.
  EXPECT_EQ(places[1].y, places[0].y);
  EXPECT_EQ(places[2].x, places[0].x);
  EXPECT_EQ(places[2].y, places[0].y + 7);
  EXPECT_EQ(places[3].page, places[0].page);
  EXPECT_NE(places[4].page, places[0].page);
  EXPECT_EQ(sheets.CountPages(), 2);
  EXPECT_FALSE(sheets.Add(Glyph(15, 2)).page);
  EXPECT_FALSE(sheets.Add(nullptr).page);
  // Another pixel format gets a page of its own.
  Ref<TPixmap> rgba = CreatePixmap(2, 2, PF_RGBA8888, 4);
  rgba->ClearPixels(-1);
  const TGlyphSheets::Place c = sheets.Add(rgba);
  ASSERT_TRUE(c.page);
  EXPECT_EQ(c.page->Lock(0, 1, 0)->format, PF_RGBA8888);
  EXPECT_EQ(sheets.CountPages(), 3);
}

TEST(GlyphSheets, MipmappedPagesStartGlyphsAtMultiplesOfEight) {
  TGlyphSheets sheets(64, IMAGE_FILTERED | IMAGE_MIPMAPPED);
  Ref<TPixmap> glyph = Glyph(3, 9);
  for (int i = 0; i < 8; ++i) {
    const TGlyphSheets::Place p = sheets.Add(glyph);
    ASSERT_TRUE(p.page);
    EXPECT_EQ(p.x % 8, 0);
    EXPECT_EQ(p.y % 8, 0);
    EXPECT_EQ(p.page->flags, IMAGE_FILTERED | IMAGE_MIPMAPPED);
  }
}

TEST(GlyphSheets, PageSideFollowsTheLineHeight) {
  EXPECT_EQ(TGlyphSheets::SideFor(8), 128);
  EXPECT_EQ(TGlyphSheets::SideFor(19), 256);
  EXPECT_EQ(TGlyphSheets::SideFor(500), 1024);
  EXPECT_EQ(TGlyphSheets::SideFor(-5), 128);
}

}  // namespace
