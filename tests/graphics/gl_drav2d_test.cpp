// The 2D layer drawing through the OpenGL 2D driver on a real context, pixels
// worked out by hand.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/gl_drav2d_state.h"
#include "graphics/gl_image_frame.h"
#include "graphics/gl_textures.h"
#include "media/resources.h"
#include "tests/graphics/drav2d_gl_fixture.h"

namespace {

using RGB = Drav2DWindow::RGB;
// Drawing with the default colour gives white, and a new or cleared window is black, so these are
// the reference colours for most checks.
const RGB kWhite = {255, 255, 255}, kBlack = {0, 0, 0};

using Drav2DGL = Drav2DWindow;

// A new display starts in BLEND_MASK, which means alpha test on and blending off.
TEST_F(Drav2DGL, FirstFrameShowsTheClearColour) {
  EXPECT_EQ(Pixel(0, 0), kBlack);
  EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), kBlack);
  EXPECT_EQ(GetBlend(), BLEND_MASK);
  EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(Drav2DGL, HandledRectangleFillsItsPixelsExactly) {
  SetHandle(10, 5);
  DrawRect(100, 100, 20, 10);
  // The quad covers x 90 to 109 and y 95 to 104, 20 x 10 = 200 pixels; counting over a wider box
  // shows that none spill out.
  EXPECT_EQ(CountColour(85, 90, 115, 110, kWhite), 200);
  EXPECT_EQ(Pixel(90, 95), kWhite);
  EXPECT_EQ(Pixel(109, 104), kWhite);
  // The right edge at 110 and the bottom edge at 105 are not filled.
  EXPECT_EQ(Pixel(110, 100), kBlack);
  EXPECT_EQ(Pixel(100, 105), kBlack);
  EXPECT_EQ(Pixel(89, 100), kBlack);
}

TEST_F(Drav2DGL, RotatedRectangleLiesLeftOfTheOrigin) {
  SetOrigin(50, 50);
  SetRotation(90);
  DrawRect(0, 0, 10, 2);
  // Corners (0, 0), (0, 10), (-2, 10), (-2, 0) from (50, 50).
  EXPECT_EQ(CountColour(40, 40, 60, 70, kWhite), 20);
  // The turned rectangle covers x 48 to 49 and y 50 to 59, 2 x 10 = 20 pixels, and the wider box
  // finds no more.
  EXPECT_EQ(CountColour(48, 50, 50, 60, kWhite), 20);
}

TEST_F(Drav2DGL, EachBlendModeOverAKnownBackground) {
  struct Case {
    int blend;
    RGB expected;  // source (40, 80, 160) at alpha 127/255 over (200, 100, 50)
  };
  const Case cases[] = {
      {BLEND_MASK, {200, 100, 50}},    // alpha below 0.5: discarded
      {BLEND_SOLID, {40, 80, 160}},    // written as it is
      {BLEND_ALPHA, {120, 90, 105}},   // 40a + 200(1-a), 80a + 100(1-a), 160a + 50(1-a)
      {BLEND_ADD, {220, 140, 130}},    // 40a + 200, 80a + 100, 160a + 50 (clamped at 255)
      {BLEND_MULTIPLY, {31, 31, 31}},  // 40*200/255, 80*100/255, 160*50/255
      {99, {40, 80, 160}},             // unknown modes are solid
  };
  for (const Case& c : cases) {
    // Clearing under BLEND_SOLID first gives each case the same background, whatever mode the
    // previous case left.
    SetBlend(BLEND_SOLID);
    SetClsColor(200, 100, 50);
    Cls();
    SetBlend(c.blend);
    SetColor(40, 80, 160);
    // Alpha 0.5 reaches OpenGL as 127 / 255, just under a half, which is why BLEND_MASK drops the
    // rectangle.
    SetAlpha(0.5f);
    DrawRect(10, 10, 20, 20);
    const RGB p = Pixel(20, 20);
    // A tolerance of 1 allows for rounding in the blend. Pixel (5, 5), outside the rectangle, must
    // still show the untouched background.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[size_t(i)], c.expected[size_t(i)], 1) << "blend " << c.blend;
    EXPECT_EQ(Pixel(5, 5), (RGB{200, 100, 50}));
  }
}

TEST_F(Drav2DGL, AlphaIsClampedAndTruncatedToAByte) {
  const std::pair<float, int> cases[] = {{1.5f, 255}, {-1, 0}, {0.5f, 127}, {1, 255}};
  for (auto [alpha, byte] : cases) {
    SetAlpha(alpha);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // OpenGL gets the alpha clamped to 0..1 and cut to a byte, so 0.5 x 255 = 127.5 becomes 127.
    // GetAlpha returns the value as given, even 1.5 or -1.
    EXPECT_EQ(int(std::lround(colour[3] * 255)), byte) << alpha;
    EXPECT_EQ(GetAlpha(), alpha);
  }
}

TEST_F(Drav2DGL, ViewportClipsAndTheFullWindowSwitchesClippingOff) {
  SetViewport(10, 20, 30, 40);
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  DrawRect(0, 0, 100, 100);
  // The viewport scissors the 100 by 100 rectangle to x 10 to 39 and y 20 to 59, 30 x 40 pixels.
  EXPECT_EQ(CountColour(0, 0, 100, 100, kWhite), 30 * 40);
  EXPECT_EQ(Pixel(10, 20), kWhite);
  EXPECT_EQ(Pixel(39, 59), kWhite);
  EXPECT_EQ(Pixel(40, 59), kBlack);
  EXPECT_EQ(Pixel(39, 60), kBlack);
  SetViewport(0, 0, kWidth, kHeight);
  // A viewport covering the whole window turns the scissor test off instead of clipping to the
  // window.
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  DrawRect(0, 0, 100, 100);
  EXPECT_EQ(CountColour(0, 0, 100, 100, kWhite), 100 * 100);
}

TEST_F(Drav2DGL, OvalFillsItsBoxButNotTheCorners) {
  DrawOval(100, 100, 100, 60);
  // The box runs from (100, 100) to (200, 160), centred on (150, 130). The middle row and column
  // reach within a pixel of its edges, while points near its corners stay black.
  EXPECT_EQ(Pixel(150, 130), kWhite);
  EXPECT_EQ(Pixel(101, 130), kWhite);  // left end of the middle row
  EXPECT_EQ(Pixel(150, 101), kWhite);  // top of the middle column
  EXPECT_EQ(Pixel(102, 102), kBlack);
  EXPECT_EQ(Pixel(197, 157), kBlack);
  // Equal counts over the box and over a box 5 pixels wider show that the oval stays inside its
  // box. The 80 sides match OvalSegments(100, 60).
  EXPECT_EQ(CountColour(95, 95, 205, 165, kWhite), CountColour(100, 100, 200, 160, kWhite));
  // An 80-gon of radii 50 and 30 has 1,500 pi x (80 / 2 pi) sin(2 pi / 80) of area.
  EXPECT_NEAR(CountColour(100, 100, 200, 160, kWhite), 4706, 60);
}

TEST_F(Drav2DGL, PolygonsNeedThreePointsAndAnEvenCount) {
  DrawPoly({});
  DrawPoly({10, 10, 50, 10});
  DrawPoly({10, 10, 50, 10, 50});
  DrawPoly({10, 10, 50, 10, 50, 50, 10});
  // An empty list, two points, and odd counts of 5 and 7 numbers all draw nothing.
  EXPECT_EQ(CountColour(0, 0, 60, 60, kWhite), 0);
  DrawPoly({10, 10, 50, 10, 50, 50, 10, 50});
  // Four points make the square from 10 to 50, 40 x 40 pixels.
  EXPECT_EQ(CountColour(0, 0, 60, 60, kWhite), 40 * 40);
}

TEST_F(Drav2DGL, LinesAndPointsLandOnPixelCentres) {
  DrawLine(10, 10, 20, 10, 0);
  // Without its last pixel the line covers x 10 to 19, which is 10 pixels, so (20, 10) stays
  // black.
  EXPECT_EQ(CountColour(0, 5, 30, 15, kWhite), 10);
  EXPECT_EQ(Pixel(10, 10), kWhite);
  EXPECT_EQ(Pixel(20, 10), kBlack);
  DrawLine(10, 12, 20, 12, 1);
  // With last argument 1, the end pixel is lit too.
  EXPECT_EQ(Pixel(20, 12), kWhite);
  Plot(40, 41);
  EXPECT_EQ(Pixel(40, 41), kWhite);
  // Plot lights exactly one pixel, at the given coordinates.
  EXPECT_EQ(CountColour(38, 39, 43, 44, kWhite), 1);
}

TEST_F(Drav2DGL, BuiltInTextIsDrawnBitForBit) {
  const std::string text = "Hi, Korvane!";
  const unsigned char* font = ResourceData("kelvofont.bin");
  ASSERT_NE(font, nullptr);
  DrawText(text, 20, 30);
  int set = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    for (int row = 0; row < 16; ++row) {
      for (int column = 0; column < 8; ++column) {
        // The font stores 96 glyphs from the space character on, one byte per glyph row, with each
        // row of all glyphs stored together. Row r of character c is therefore byte r * 96 + (c -
        // 32), and bit n is column n from the left.
        const bool bit = font[row * 96 + (text[i] - 32)] & (1 << column);
        set += bit;
        ASSERT_EQ(Pixel(20 + 8 * int(i) + column, 30 + row), bit ? kWhite : kBlack)
            << "character " << i << " row " << row << " column " << column;
      }
    }
  }
  // More than 100 set bits show that the font data is not blank, so the matches above mean
  // something.
  EXPECT_GT(set, 100);
  EXPECT_EQ(CountColour(0, 0, kWidth, 30, kWhite), 0);
  // Glyphs are 16 rows tall from y = 30, so nothing is lit above row 30 or from row 46 on.
  EXPECT_EQ(CountColour(0, 46, kWidth, kHeight, kWhite), 0);
}

TEST_F(Drav2DGL, TurnedTextMatchesItsGlyphImagesDrawnOneByOne) {
  const std::string text = "W|q#";
  TImageFont* font = GetImageFont();
  for (float angle : {30.0f, 90.0f, 200.0f}) {
    SetRotation(angle);
    Cls();
    DrawText(text, 150, 120);
    Ref<TPixmap> as_text = GrabPixmap(0, 0, kWidth, kHeight);
    Cls();
    // The pen moves along the matrix's x axis.
    const float ix = TDrav2DGraphics::Current()->tform_ix, jx = TDrav2DGraphics::Current()->tform_jx;
    for (size_t i = 0; i < text.size(); ++i) {
      TImage* glyph = font->LoadGlyph(text[i] - 32)->Pixels();
      DrawImage(glyph, 150 + 8.0f * float(i) * ix, 120 + 8.0f * float(i) * jx);
    }
    Ref<TPixmap> one_by_one = GrabPixmap(0, 0, kWidth, kHeight);
    int lit = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // Anything but opaque black counts as lit; more than 60 lit pixels show that every angle
        // compared real glyphs.
        lit += one_by_one->ReadPixel(x, y) != int(0xFF000000u);
        ASSERT_EQ(as_text->ReadPixel(x, y), one_by_one->ReadPixel(x, y)) << angle << " at " << x << "," << y;
      }
    EXPECT_GT(lit, 60) << angle;
  }
}

TEST_F(Drav2DGL, PaddingRepeatsTheLastColumnAndRow) {
  Ref<TPixmap> picture = CreatePixmap(100, 50, PF_RGB888);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x)
      picture->WritePixel(x, y, int(0xFF000000u | unsigned(x << 16) | unsigned(y << 8)));
  Ref<TImage> image = LoadImage(picture, 0);
  auto* frame = dynamic_cast<TGLImageFrame*>(image->Frame(0));
  ASSERT_NE(frame, nullptr);
  // The 100 by 50 picture sits in a 128 by 64 texture, so its right edge is at u = 100 / 128 =
  // 0.78125 and its bottom at v = 50 / 64.
  EXPECT_FLOAT_EQ(frame->u1, 100.0f / 128);
  EXPECT_FLOAT_EQ(frame->v1, 50.0f / 64);
  glBindTexture(GL_TEXTURE_2D, frame->name);
  GLint tw = 0, th = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
  ASSERT_EQ(tw, 128);
  ASSERT_EQ(th, 64);
  std::vector<unsigned char> texels(128 * 64 * 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  // Rebinding the texture the driver records as bound keeps that record true for later draws.
  glBindTexture(GL_TEXTURE_2D, GLDrav2D().BoundTexture);
  auto texel = [&](int x, int y) {
    const unsigned char* t = &texels[size_t((y * 128 + x) * 4)];
    return std::array<int, 4>{t[0], t[1], t[2], t[3]};
  };
  EXPECT_EQ(texel(0, 0), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(texel(99, 49), (std::array<int, 4>{99, 49, 0, 255}));
  // Column 100 copies column 99, row 50 copies row 49, and texel (100, 50) copies the corner (99,
  // 49). Filtering at the picture's edge therefore never reaches the empty padding.
  for (int y = 0; y < 50; ++y) ASSERT_EQ(texel(100, y), texel(99, y)) << y;
  for (int x = 0; x < 100; ++x) ASSERT_EQ(texel(x, 50), texel(x, 49)) << x;
  EXPECT_EQ(texel(100, 50), texel(99, 49));
  // The rest of the padding is transparent black, not leftover memory.
  EXPECT_EQ(texel(127, 63), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(texel(101, 10), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(texel(10, 51), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(Drav2DGL, PowerOfTwoPicturesAreNotPaddedAndMipmapsGoDownToOnePixel) {
  Ref<TImage> square = LoadImage(CreatePixmap(64, 64, PF_RGB888), 0);
  auto* frame = dynamic_cast<TGLImageFrame*>(square->Frame(0));
  ASSERT_NE(frame, nullptr);
  // A 64 by 64 picture fills its texture, so u and v run all the way to 1.
  EXPECT_EQ(frame->u1, 1);
  EXPECT_EQ(frame->v1, 1);
  Ref<TPixmap> strip = CreatePixmap(4, 1, PF_RGBA8888);
  strip->ClearPixels(int(0xFF808080u));
  Ref<TImage> mipmapped = LoadImage(strip, IMAGE_MIPMAPPED);
  frame = dynamic_cast<TGLImageFrame*>(mipmapped->Frame(0));
  ASSERT_NE(frame, nullptr);
  glBindTexture(GL_TEXTURE_2D, frame->name);
  // Each level halves the width while the height stays 1, reaching one texel at level 2.
  const std::pair<int, int> levels[] = {{4, 1}, {2, 1}, {1, 1}};
  for (int level = 0; level < 3; ++level) {
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(std::make_pair(int(w), int(h)), levels[level]) << "level " << level;
  }
  unsigned char last[4] = {};
  glGetTexImage(GL_TEXTURE_2D, 2, GL_RGBA, GL_UNSIGNED_BYTE, last);
  // Averaging a uniform grey keeps it at 0x80 down to the last level.
  EXPECT_EQ(last[0], 0x80);
  glBindTexture(GL_TEXTURE_2D, GLDrav2D().BoundTexture);
}

TEST_F(Drav2DGL, PixmapRoundTripLeavesTheBlendModeAlone) {
  Ref<TPixmap> picture = CreatePixmap(5, 3, PF_RGBA8888);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      picture->WritePixel(x, y, int(0xFF000000u | unsigned(x * 40 << 16) | unsigned(y * 90)));
  SetBlend(BLEND_ALPHA);
  DrawPixmap(picture, 30, 40);
  EXPECT_EQ(Pixel(30, 40), (RGB{0, 0, 0}));
  // Pixel (4, 2) has red 4 x 40 = 160 and blue 2 x 90 = 180, and (0, 0) is black.
  EXPECT_EQ(Pixel(34, 42), (RGB{160, 0, 180}));
  Ref<TPixmap> grabbed = GrabPixmap(30, 40, 5, 3);
  ASSERT_TRUE(grabbed);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(grabbed->ReadPixel(x, y), picture->ReadPixel(x, y)) << x << "," << y;
  // Drawing and grabbing pixmaps must leave BLEND_ALPHA set both in the layer and in OpenGL.
  EXPECT_EQ(GetBlend(), BLEND_ALPHA);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  GLint src = 0;
  glGetIntegerv(GL_BLEND_SRC, &src);
  EXPECT_EQ(src, GL_SRC_ALPHA);
  // Partly off the window: the outside reads as transparent black.
  Ref<TPixmap> edge = GrabPixmap(kWidth - 2, 0, 4, 1);
  // Column 3 of this grab lies past the window's right edge.
  EXPECT_EQ(edge->ReadPixel(3, 0), 0);
}

TEST_F(Drav2DGL, GrabbedImageDrawsWhatWasOnScreen) {
  SetColor(255, 0, 0);
  DrawRect(0, 0, 4, 4);
  Ref<TImage> image = CreateImage(8, 8, 1, 0);
  // The 8 by 8 grab holds the red square in its top-left 4 by 4 and black elsewhere.
  GrabImage(image, 0, 0);
  Cls();
  // White leaves the image's colours unchanged when drawn.
  SetColor(255, 255, 255);
  DrawImage(image, 100, 100);
  EXPECT_EQ(Pixel(100, 100), (RGB{255, 0, 0}));
  EXPECT_EQ(Pixel(103, 103), (RGB{255, 0, 0}));
  EXPECT_EQ(Pixel(104, 104), kBlack);
}

TEST_F(Drav2DGL, ImageFromBeforeTheDisplayWasReopenedStillDraws) {
  Ref<TPixmap> picture = CreatePixmap(4, 4, PF_RGBA8888);
  picture->ClearPixels(int(0xFF00FF00u));
  Ref<TImage> image = LoadImage(picture, 0);
  DrawImage(image, 10, 10);
  EXPECT_EQ(Pixel(11, 11), (RGB{0, 255, 0}));
  EndGraphics();
  ASSERT_TRUE(Graphics(kWidth, kHeight, 0, 0, 0));
  EXPECT_EQ(Pixel(11, 11), kBlack);
  // The frame is rebuilt for the new context, and the 4 by 4 picture still covers only 10 to 13.
  DrawImage(image, 10, 10);
  EXPECT_EQ(Pixel(11, 11), (RGB{0, 255, 0}));
  EXPECT_EQ(Pixel(14, 14), kBlack);
}

TEST_F(Drav2DGL, RotatedImageAboutItsCentre) {
  // Left half red, right half blue; turned 90 degrees clockwise the red half
  // is on top.
  Ref<TPixmap> picture = CreatePixmap(8, 8, PF_RGBA8888);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) picture->WritePixel(x, y, x < 4 ? int(0xFFFF0000u) : int(0xFF0000FFu));
  Ref<TImage> image = LoadImage(picture, 0);
  MidHandleImage(image);
  SetRotation(90);
  DrawImage(image, 100, 100);
  // The mid-handle (4, 4) centres the 8 by 8 image on (100, 100), so it covers 96 to 103. The red
  // half fills the top 8 x 4 = 32 pixels and the blue half the bottom 32.
  EXPECT_EQ(CountColour(96, 96, 104, 100, RGB{255, 0, 0}), 32);
  EXPECT_EQ(CountColour(96, 100, 104, 104, RGB{0, 0, 255}), 32);
}

TEST_F(Drav2DGL, MaskedImagesDropTheMaskColourUnderBlendMask) {
  SetMaskColor(255, 0, 255);
  Ref<TPixmap> picture = CreatePixmap(2, 1, PF_RGB888);
  picture->WritePixel(0, 0, int(0xFFFF00FFu));
  picture->WritePixel(1, 0, int(0xFF00FF00u));
  Ref<TImage> image = LoadImage(picture, IMAGE_MASKED);
  // The mask applies when the image is loaded, so changing the mask colour afterwards does not
  // bring the magenta pixel back.
  SetMaskColor(0, 0, 0);
  DrawImage(image, 50, 50);
  // Under the default BLEND_MASK the masked pixel is discarded, leaving the black background.
  EXPECT_EQ(Pixel(50, 50), kBlack);
  EXPECT_EQ(Pixel(51, 50), (RGB{0, 255, 0}));
}

TEST_F(Drav2DGL, ReleasedTexturesAreDeletedInTheirOwnContext) {
  Ref<TImage> image = LoadImage(CreatePixmap(8, 8, PF_RGBA8888), 0);
  LockImage(image)->ClearPixels(int(0xFFFFFFFFu));
  auto* frame = dynamic_cast<TGLImageFrame*>(image->Frame(0));
  ASSERT_NE(frame, nullptr);
  const unsigned first = frame->name;
  EXPECT_TRUE(glIsTexture(first));
  // The lock takes the texture from the frame but only puts it on the dead list, so the name is
  // still a texture for now.
  LockImage(image);  // a write lock releases the texture...
  EXPECT_TRUE(glIsTexture(first));
  EXPECT_EQ(DeadTextureCount(), 1);
  // Building the next texture in this context deletes the dead one. The white pixel shows that the
  // draw used the pixels written through the first lock.
  DrawImage(image, 0, 0);  // ...and the next one made deletes it
  EXPECT_FALSE(glIsTexture(first));
  EXPECT_EQ(DeadTextureCount(), 0);
  EXPECT_EQ(Pixel(0, 0), kWhite);
}

}  // namespace
