// A line of text in DejaVu Sans drawn with DrawText through the OpenGL 2D
// driver. The expected ink is worked out from FreeType's own rendering of each
// character: with the default mask blend a pixel is drawn where the glyph's
// coverage is at least 128 (alpha 0.5), at the pen plus the bitmap's left
// bearing, and down from the top of the line by the ascender less the
// bitmap's top.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "fonts/freetype_font.h"
#include "tests/graphics/drav2d_gl_fixture.h"

namespace {

const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Ink {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;  // inclusive
  int count = 0;
  void Add(int x, int y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    ++count;
  }
};

// What DrawText(text, x, y) should ink, from FreeType's own glyph bitmaps.
Ink ExpectedInk(const std::string& text, int pixels, int x, int y) {
  Ink ink;
  FT_Library library;
  FT_Face face;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  EXPECT_EQ(FT_New_Face(library, kSans.c_str(), 0, &face), 0);
  EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)), 0);
  const int ascender = int(face->size->metrics.ascender >> 6);
  int pen = x;
  for (char c : text) {
    EXPECT_EQ(FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row)
      for (unsigned col = 0; col < bitmap.width; ++col)
        if (bitmap.buffer[row * unsigned(bitmap.pitch) + col] >= 128)
          ink.Add(pen + face->glyph->bitmap_left + int(col),
                  y + ascender - face->glyph->bitmap_top + int(row));
    pen += int(face->glyph->advance.x >> 6);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return ink;
}

// The pixels off the black clear colour; with `only_white`, each must be white.
Ink DrawnInk(bool only_white) {
  Ink ink;
  Ref<TPixmap> frame = GrabPixmap(0, 0, Drav2DWindow::kWidth, Drav2DWindow::kHeight);
  for (int y = 0; y < frame->height; ++y)
    for (int x = 0; x < frame->width; ++x) {
      const int rgb = frame->ReadPixel(x, y) & 0xFFFFFF;
      if (rgb == 0) continue;
      if (only_white) {
        EXPECT_EQ(rgb, 0xFFFFFF) << x << "," << y;
      }
      ink.Add(x, y);
    }
  return ink;
}

class OutlineText : public Drav2DWindow {
 protected:
  void SetUp() override {
    InitFreeTypeFontLoader();
    Drav2DWindow::SetUp();
  }
};

TEST_F(OutlineText, DrawTextInksWhatFreeTypeRenders) {
  const std::string text = "Korvane: 42 @ jig!";
  Ref<TImageFont> font = LoadImageFont(kSans, 20, 0);
  ASSERT_TRUE(font);
  SetImageFont(font);
  Cls();
  DrawText(text, 12, 30);
  const Ink drawn = DrawnInk(true), expected = ExpectedInk(text, 20, 12, 30);
  ASSERT_GT(expected.count, 300);
  EXPECT_EQ(drawn.x0, expected.x0);
  EXPECT_EQ(drawn.y0, expected.y0);
  EXPECT_EQ(drawn.x1, expected.x1);
  EXPECT_EQ(drawn.y1, expected.y1);
  EXPECT_EQ(drawn.count, expected.count);
  EXPECT_EQ(TextHeight(text), font->Height());
  SetImageFont(nullptr);
}

// The smooth style's one-pixel border is transparent and the glyphs stay where
// they were: the same ink, drawn through filtered, mipmapped images.
TEST_F(OutlineText, SmoothFontInksTheSameBox) {
  const std::string text = "Hxg";
  Ref<TImageFont> font = LoadImageFont(kSans, 24);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->Style(), FONT_SMOOTH);
  SetImageFont(font);
  Cls();
  DrawText(text, 40, 50);
  const Ink expected = ExpectedInk(text, 24, 40, 50);
  const Ink drawn = DrawnInk(false);
  // Filtering may move the half-coverage edge by a pixel, never more.
  EXPECT_NEAR(drawn.x0, expected.x0, 1);
  EXPECT_NEAR(drawn.y0, expected.y0, 1);
  EXPECT_NEAR(drawn.x1, expected.x1, 1);
  EXPECT_NEAR(drawn.y1, expected.y1, 1);
  SetImageFont(nullptr);
}

// Glyphs drawn from the shared sheets give the pixels of each glyph drawn
// from its own image: exactly for plain fonts (nearest texels), upright, turned
// and scaled, with the glyphs' edges sampled through the sheets' repeated rims.
// Smooth fonts are filtered and mipmapped: minified text averages the same
// texels (glyphs are aligned as in their own textures), but the rasteriser's
// filter weights and level choice are computed from the larger texture's
// coordinates and may round differently, so a few pixels differ slightly.
TEST_F(OutlineText, SharedSheetsDrawWhatEachGlyphsOwnImageDraws) {
  const std::string text = "Quick brown fox: 0123 {jig} @ WAVY";
  auto frame = [&](TImageFont* font, bool shared) {
    font->_share_textures = shared;
    Cls();
    DrawText(text, 10, 20);
    SetRotation(17);
    SetScale(1.6f, 1.3f);
    DrawText(text, 30, 60);
    SetScale(0.6f, 0.6f);
    DrawText(text, 20, 160);
    SetRotation(0);
    SetScale(1, 1);
    return GrabPixmap(0, 0, Drav2DWindow::kWidth, Drav2DWindow::kHeight);
  };
  for (int style : {0, FONT_SMOOTH}) {
    SCOPED_TRACE(style);
    Ref<TImageFont> font = LoadImageFont(kSans, 18, style);
    ASSERT_TRUE(font);
    SetImageFont(font);
    SetBlend(style ? BLEND_ALPHA : BLEND_MASK);
    Ref<TPixmap> shared = frame(font, true), own = frame(font, false);
    ASSERT_TRUE(font->_sheets);
    EXPECT_EQ(font->_sheets->CountPages(), 1);
    int inked = 0, differing = 0, largest = 0;
    for (int y = 0; y < shared->height; ++y)
      for (int x = 0; x < shared->width; ++x) {
        const int p = shared->ReadPixel(x, y), q = own->ReadPixel(x, y);
        inked += (p & 0xFFFFFF) != 0;
        differing += p != q;
        for (int shift = 0; shift < 24; shift += 8)
          largest = std::max(largest, std::abs(((p >> shift) & 255) - ((q >> shift) & 255)));
      }
    EXPECT_GT(inked, 2000);
    if (style == 0) {
      EXPECT_EQ(differing, 0);
    } else {
      EXPECT_LT(differing, inked / 20);
      EXPECT_LE(largest, 64);
    }
    SetImageFont(nullptr);
  }
  SetBlend(BLEND_MASK);
}

// A font too large for its glyphs to share a sheet still draws them.
TEST_F(OutlineText, GlyphsTooLargeForASheetDrawFromTheirOwnImages) {
  Ref<TImageFont> font = LoadImageFont(kSans, 1300, 0);
  ASSERT_TRUE(font);
  SetImageFont(font);
  Cls();
  DrawText("W", -300, -500);
  const int glyph = font->CharToGlyph('W');
  ASSERT_GE(glyph, 0);
  EXPECT_FALSE(font->LoadGlyph(glyph)->_sheet);
  EXPECT_GT(DrawnInk(true).count, 10000);
  SetImageFont(nullptr);
}

}  // namespace
