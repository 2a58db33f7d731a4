// Image fonts over a font from the loader registry: glyph images made on first
// use with the style's flags, placement from the glyph rectangles, and widths
// truncated at every step.
#include <gtest/gtest.h>

#include "fonts/font.h"
#include "graphics/drav2d.h"
#include "tests/graphics/recording_drav2d_driver.h"

namespace {

// Glyph i is 'a' + i; its pixmap is (i + 2) x 5 at (1, 2); advances 4.75 and
// glyph 1 ('b') has no pixels.
class LetterGlyph : public TGlyph {
 public:
  explicit LetterGlyph(int i) : index(i) {
    if (i != 1) {
      pixmap = CreatePixmap(i + 2, 5, PF_A8);
      pixmap->ClearPixels(int(0xFF000000u));
    }
  }
  Object* Pixels() override { return pixmap.get(); }
  float Advance() override { return 4.75f; }
  void GetRect(int& x, int& y, int& w, int& h) override { x = 1, y = 2, w = index + 2, h = 5; }
  int index;
  Ref<TPixmap> pixmap;
};

class LetterFont : public TFont {
 public:
  explicit LetterFont(int style) : style(style) {}
  int Style() override { return style; }
  int Height() override { return 11; }
  int CountGlyphs() override { return 3; }
  int CharToGlyph(int c) override { return c >= 'a' && c <= 'c' ? c - 'a' : -1; }
  Ref<TGlyph> LoadGlyph(int index) override {
    ++loads;
    return Ref<TGlyph>(new LetterGlyph(index));
  }
  int style;
  int loads = 0;
};

class LetterLoader : public TFontLoader {
 public:
  Ref<TFont> LoadFont(const StreamLocation& url, int, int style) override {
    if (url.text() != "letters") return nullptr;
    last = new LetterFont(style);
    return last;
  }
  Ref<LetterFont> last;
};

LetterLoader* Loader() {
  static LetterLoader* loader = [] {
    auto* l = new LetterLoader();
    AddFontLoader(l);
    AddFontLoader(l);  // a second registration changes nothing
    return l;
  }();
  return loader;
}

class LoadedImageFont : public RecordingDrav2DTest {
 protected:
  void SetUp() override {
    Loader();
    RecordingDrav2DTest::SetUp();
  }
};

TEST_F(LoadedImageFont, RegistryAsksItsLoadersAndGivesNullWhenAllDecline) {
  EXPECT_EQ(FontLoaders(), Loader());
  EXPECT_EQ(Loader()->_succ, nullptr);
  EXPECT_EQ(LoadFont("other", 12, 0), nullptr);
  EXPECT_EQ(LoadImageFont("other", 12), nullptr);
  EXPECT_TRUE(LoadFont("letters", 12, 0));
}

TEST_F(LoadedImageFont, GlyphImagesAreMadeOnFirstUseWithTheStyleFlags) {
  Ref<TImageFont> smooth = LoadImageFont("letters", 12, FONT_SMOOTH);
  ASSERT_TRUE(smooth);
  EXPECT_EQ(smooth->_imageFlags, IMAGE_FILTERED | IMAGE_MIPMAPPED);
  EXPECT_EQ(smooth->CountGlyphs(), 3);
  EXPECT_EQ(Loader()->last->loads, 0);
  EXPECT_EQ(LoadImageFont("letters", 12, 0)->_imageFlags, 0);

  SetImageFont(smooth);
  EXPECT_EQ(TextHeight("x"), 11);
  EXPECT_EQ(TextWidth("abc"), 12);  // 4, then int(8.75) = 8, then int(12.75) = 12
  EXPECT_EQ(TextWidth("axb"), 8);   // x has no glyph and adds nothing
  TImageGlyph* c = smooth->LoadGlyph(2);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(smooth->LoadGlyph(2), c);
  EXPECT_EQ(smooth->LoadGlyph(3), nullptr);
  EXPECT_EQ(smooth->LoadGlyph(-1), nullptr);
  ASSERT_TRUE(c->Pixels());
  EXPECT_EQ(c->Pixels()->width, 4);
  EXPECT_EQ(c->Pixels()->flags, IMAGE_FILTERED | IMAGE_MIPMAPPED);
  EXPECT_FALSE(smooth->LoadGlyph(1)->Pixels());
}

TEST_F(LoadedImageFont, GlyphsArePlacedFromTheirRectanglesAlongThePen) {
  Ref<TImageFont> font = LoadImageFont("letters", 12, 0);
  SetImageFont(font);
  DrawText("axbc", 10, 20);
  // a at pen 10, x skipped, b without pixels moves the pen, c at pen 19.5.
  ASSERT_EQ(driver->draws.size(), 2u);
  EXPECT_EQ(driver->draws[0].points[0].x, 11);
  EXPECT_EQ(driver->draws[0].points[0].y, 22);
  EXPECT_EQ(driver->draws[0].points[2].x, 13);
  EXPECT_EQ(driver->draws[1].points[0].x, 20.5f);
  EXPECT_EQ(driver->draws[1].points[2].x, 24.5f);
  EXPECT_EQ(driver->draws[1].points[2].y, 27);
}

}  // namespace
