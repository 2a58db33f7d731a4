// The 2D drawing functions against a recording driver: where shapes, text and
// images land, what reaches the driver, and the bad indices and sizes that must
// draw nothing.
#include "graphics/drav2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "graphics/gl_drav2d_driver.h"
#include "media/resources.h"
#include "tests/graphics/recording_drav2d_driver.h"

namespace {

// Fixture over the recording driver: each test starts with an empty call list and ends with the
// mid-handle setting, image flags and mask colour put back, because free functions set these and
// they would otherwise carry into later tests.
class Drav2D : public RecordingDrav2DTest {
 protected:
  void SetUp() override {
    RecordingDrav2DTest::SetUp();
    // The base SetUp records calls of its own, so clearing them leaves driver->calls with only
    // what the test itself causes.
    driver->calls.clear();
  }
  void TearDown() override {
    RecordingDrav2DTest::TearDown();
    AutoMidHandle(0);
    AutoImageFlags(IMAGE_MASKED | IMAGE_FILTERED);
    SetMaskColor(0, 0, 0);
  }

  // Compares recorded corners with a 1e-4 tolerance, because turned corners come from float sine
  // and cosine. The size check is an ASSERT, so a short list stops the helper before it indexes
  // past the end; it returns from the helper only, and the test goes on.
  static void ExpectPoints(const RecordedDraw& draw, const std::vector<Point2>& expected) {
    ASSERT_EQ(draw.points.size(), expected.size()) << draw.what;
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(draw.points[i].x, expected[i].x, 1e-4) << draw.what << " corner " << i;
      EXPECT_NEAR(draw.points[i].y, expected[i].y, 1e-4) << draw.what << " corner " << i;
    }
  }

  // Gives a pixmap of the given size filled with one colour, so loaded images have real pixels to
  // build frames from.
  Ref<TPixmap> Picture(int w, int h, int format = PF_RGBA8888) {
    Ref<TPixmap> p = CreatePixmap(w, h, format);
    p->ClearPixels(int(0xFF102030u));
    return p;
  }

};

TEST_F(Drav2D, HandleMovesShapesAndIsReadBackAsGiven) {
  SetHandle(10, 5);
  // With handle (10, 5) the top-left corner lands at (100 - 10, 100 - 5) = (90, 95), and the far
  // corner lies 20 by 10 further on.
  DrawRect(100, 100, 20, 10);
  ExpectPoints(driver->draws.back(), {{90, 95}, {110, 95}, {110, 105}, {90, 105}});
  float hx, hy;
  GetHandle(hx, hy);
  EXPECT_EQ(hx, 10);
  EXPECT_EQ(hy, 5);
}

TEST_F(Drav2D, RotationTurnsClockwiseOnTheScreen) {
  SetRotation(90);
  // The unturned corners (0, 0), (10, 0), (10, 2), (0, 2) map by (x, y) -> (-y, x). With y growing
  // downwards, the x axis now points down the screen.
  DrawRect(0, 0, 10, 2);
  ExpectPoints(driver->draws.back(), {{0, 0}, {0, 10}, {-2, 10}, {-2, 0}});
  EXPECT_EQ(GetRotation(), 90);
}

TEST_F(Drav2D, ScaleComesBeforeRotationAndTheOriginIsNeitherScaledNorTurned) {
  SetTransform(90, 2, 3);
  SetOrigin(50, 40);
  SetHandle(1, 1);
  DrawRect(5, 5, 4, 1);
  // local (-1, -1) ... (3, 0), scaled to (-2, -3) ... (6, 0), turned 90 degrees:
  // (x, y) -> (-y, x), then moved by (5, 5) + (50, 40).
  ExpectPoints(driver->draws.back(), {{58, 43}, {58, 51}, {55, 51}, {55, 43}});
  float sx, sy;
  GetScale(sx, sy);
  EXPECT_EQ(sx, 2);
  EXPECT_EQ(sy, 3);
}

TEST_F(Drav2D, LineAndItsLastPixelFollowTheTransform) {
  SetRotation(90);
  SetOrigin(100, 100);
  // Turned, the segment (0, 0)-(10, 0) runs down from the origin to (100, 110). The last argument
  // 1 adds a second, one-point draw at that end.
  DrawLine(0, 0, 10, 0, 1);
  ASSERT_EQ(driver->draws.size(), 2u);
  ExpectPoints(driver->draws[0], {{100, 100}, {100, 110}});
  ExpectPoints(driver->draws[1], {{100, 110}});
  // With 0 only the line itself is recorded, so the count goes from 2 to 3.
  DrawLine(0, 0, 10, 0, 0);
  EXPECT_EQ(driver->draws.size(), 3u);
}

TEST_F(Drav2D, PlotUsesTheOriginOnly) {
  SetRotation(45);
  SetHandle(3, 3);
  SetOrigin(7, 8);
  // Rotation and handle are ignored: (1, 2) + (7, 8) = (8, 10).
  Plot(1, 2);
  ExpectPoints(driver->draws.back(), {{8, 10}});
}

TEST_F(Drav2D, PolygonPointsAreMovedByHandleAndOrigin) {
  SetHandle(1, 2);
  SetOrigin(10, 20);
  // Each x, y pair has the handle taken off and the origin added, e.g. (4, 4) - (1, 2) + (10, 20)
  // = (13, 22).
  DrawPoly({0, 0, 4, 0, 4, 4});
  ExpectPoints(driver->draws.back(), {{9, 18}, {13, 18}, {13, 22}});
}

TEST_F(Drav2D, ImagesUseTheirOwnHandleNotTheContexts) {
  Ref<TImage> image = LoadImage(Picture(16, 8), 0);
  ASSERT_TRUE(image);
  SetHandle(100, 100);
  SetImageHandle(image, 4, 2);
  // The image handle (4, 2) is taken off (50, 60), giving (46, 58), and the context's handle of
  // 100 plays no part. sw and sh carry the whole 16 by 8 source.
  DrawImage(image, 50, 60);
  ExpectPoints(driver->draws.back(), {{46, 58}, {62, 58}, {62, 66}, {46, 66}});
  EXPECT_EQ(driver->draws.back().sw, 16);
  EXPECT_EQ(driver->draws.back().sh, 8);
  // Stretched to 32 by 16, the handle stays at (4, 2) unscaled, so the quad runs from (46, 58) to
  // (46 + 32, 58 + 16).
  DrawImageRect(image, 50, 60, 32, 16);
  ExpectPoints(driver->draws.back(), {{46, 58}, {78, 58}, {78, 74}, {46, 74}});
}

TEST_F(Drav2D, SubImageHandleIsScaledToTheDrawnSize) {
  Ref<TImage> image = LoadImage(Picture(64, 64), 0);
  // The 16 by 16 source square at (16, 16), drawn 32 by 32, doubles the handle (8, 8) to (16, 16).
  // The quad therefore starts at (100 - 16, 100 - 16) = (84, 84).
  DrawSubImageRect(image, 100, 100, 32, 32, 16, 16, 16, 16, 8, 8);
  const RecordedDraw& draw = driver->draws.back();
  ExpectPoints(draw, {{84, 84}, {116, 84}, {116, 116}, {84, 116}});
  EXPECT_EQ(draw.sx, 16);
  EXPECT_EQ(draw.sw, 16);
}

TEST_F(Drav2D, FramesOutsideTheImageDrawAndLockNothing) {
  Ref<TImage> image = CreateImage(8, 8, 2, 0);
  // The image has frames 0 and 1 only. Below the count, at it and far past it, every call must
  // return before drawing, grabbing or building a frame.
  for (int frame : {-1, 2, 1000}) {
    DrawImage(image, 0, 0, frame);
    DrawImageRect(image, 0, 0, 4, 4, frame);
    DrawSubImageRect(image, 0, 0, 4, 4, 0, 0, 4, 4, 0, 0, frame);
    TileImage(image, 0, 0, frame);
    GrabImage(image, 0, 0, frame);
    EXPECT_EQ(LockImage(image, frame), nullptr) << frame;
  }
  EXPECT_TRUE(driver->draws.empty());
  EXPECT_EQ(driver->frames_made, 0);
}

TEST_F(Drav2D, LockedFramesWithoutPixelsStartTransparentBlack) {
  Ref<TImage> image = CreateImage(5, 3, 1, 0);
  TPixmap* pixmap = LockImage(image);
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(pixmap->format, PF_RGBA8888);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(pixmap->ReadPixel(x, y), 0);
  // The driver gets the very pixmap the lock returned, so writes through the lock are what is
  // drawn.
  DrawImage(image, 0, 0);
  EXPECT_EQ(driver->last_pixmap.get(), pixmap);
}

TEST_F(Drav2D, FramesAreMadeOncePerGenerationAndAfterAWriteLock) {
  Ref<TImage> image = LoadImage(Picture(4, 4), 0);
  DrawImage(image, 0, 0);
  DrawImage(image, 0, 0);
  EXPECT_EQ(driver->frames_made, 1);
  // When the lock's last argument is 0, the frame stays and the next draw builds nothing. When it
  // is 1, the next draw builds a new frame.
  LockImage(image, 0, 1, 0);
  DrawImage(image, 0, 0);
  EXPECT_EQ(driver->frames_made, 1);
  LockImage(image, 0, 1, 1);
  DrawImage(image, 0, 0);
  EXPECT_EQ(driver->frames_made, 2);
  // A new graphics generation makes frames stale, so the following draw builds a third.
  BumpGraphicsSeq();
  DrawImage(image, 0, 0);
  EXPECT_EQ(driver->frames_made, 3);
}

TEST_F(Drav2D, AnimationCellsMustFitAndBePositive) {
  Ref<TPixmap> sheet = Picture(64, 32);
  for (int cell = 0; cell < 8; ++cell)
    sheet->WritePixel((cell % 4) * 16 + 1, (cell / 4) * 16 + 2, int(0xFF000000u) + cell);
  struct Case {
    int cw, ch, first, count;
    bool made;
  };
  // The sheet holds 4 x 2 = 8 cells, so first + count must not pass 8: (4, 4) is made, (4, 5)
  // would need a ninth cell. Zero or negative sizes, starts and counts fail, as do values near
  // INT_MAX whose sum would overflow an int, and a cell 65 wide on a 64-wide sheet.
  const Case cases[] = {
      {16, 16, 0, 8, true},   {16, 16, 4, 4, true},           {16, 16, 4, 5, false},
      {16, 16, 7, 1, true},   {0, 16, 0, 1, false},           {16, 0, 0, 1, false},
      {-16, 16, 0, 1, false}, {16, 16, -1, 2, false},         {16, 16, 0, -1, false},
      {16, 16, 0, 0, false},  {16, 16, 2147483647, 1, false}, {16, 16, 1, 2147483647, false},
      {65, 16, 0, 1, false},
  };
  for (const Case& c : cases) {
    Ref<TImage> image = LoadAnimImage(sheet, c.cw, c.ch, c.first, c.count, 0);
    EXPECT_EQ(bool(image), c.made) << c.cw << "x" << c.ch << " from " << c.first << " count " << c.count;
    if (!image) continue;
    EXPECT_EQ(image->CountFrames(), c.count);
    // Frame f must hold cell first + f, so cells are taken left to right, then down the rows.
    for (int f = 0; f < c.count; ++f)
      EXPECT_EQ(LockImage(image, f, 1, 0)->ReadPixel(1, 2), int(0xFF000000u) + c.first + f);
  }
}

TEST_F(Drav2D, ImageFlagsAndHandlesFromTheGlobals) {
  AutoImageFlags(IMAGE_FILTERED);
  // -1 leaves the stored flags alone, so the next image made with default flags still has
  // IMAGE_FILTERED.
  AutoImageFlags(-1);
  Ref<TImage> created = CreateImage(8, 6);
  // CreateImage adds IMAGE_DYNAMIC to the flags it uses, even when they are given as 0.
  EXPECT_EQ(created->flags, IMAGE_FILTERED | IMAGE_DYNAMIC);
  EXPECT_EQ(CreateImage(8, 6, 1, 0)->flags, IMAGE_DYNAMIC);
  AutoMidHandle(1);
  Ref<TImage> loaded = LoadImage(Picture(9, 5));
  // With mid-handles on, the handle is half the size and stays fractional: 9 / 2 = 4.5 and 5 / 2 =
  // 2.5.
  EXPECT_EQ(loaded->handle_x, 4.5f);
  EXPECT_EQ(loaded->handle_y, 2.5f);
  EXPECT_EQ(ImageWidth(loaded), 9);
  EXPECT_EQ(ImageHeight(loaded), 5);
  EXPECT_EQ(CreateImage(-1, 4), nullptr);
  EXPECT_EQ(CreateImage(4, 4, -1), nullptr);
}

TEST_F(Drav2D, MaskedImagesWithoutAlphaAreMaskedWithTheGlobalColour) {
  SetMaskColor(255, 0, 255);
  Ref<TPixmap> rgb = CreatePixmap(2, 1, PF_RGB888);
  rgb->WritePixel(0, 0, int(0xFFFF00FFu));
  rgb->WritePixel(1, 0, int(0xFF00FF00u));
  // RGB888 has no alpha of its own, so masking decides it. The pixel equal to the mask colour
  // (255, 0, 255) gets alpha 0, and the green one stays fully opaque.
  Ref<TImage> image = LoadImage(rgb, IMAGE_MASKED);
  TPixmap* masked = LockImage(image, 0, 1, 0);
  EXPECT_EQ(unsigned(masked->ReadPixel(0, 0)) >> 24, 0u);
  EXPECT_EQ(unsigned(masked->ReadPixel(1, 0)), 0xFF00FF00u);
}

TEST_F(Drav2D, BuiltInFontMeasuresAndAdvancesEightPerCharacter) {
  EXPECT_EQ(TextWidth("abc"), 24);
  EXPECT_EQ(TextHeight("abc"), 16);
  // Only a and b count, 2 x 8 = 16; the two bytes of e-acute add nothing.
  EXPECT_EQ(TextWidth("a\tb\xC3\xA9"), 16);  // tab and e-acute have no glyph
  SetOrigin(5, 6);
  DrawText("a\tb", 10, 20);
  ASSERT_EQ(driver->draws.size(), 2u);
  // The origin (5, 6) moves the pen to (15, 26). The tab makes no draw and no advance, so b
  // follows a at 15 + 8 = 23.
  ExpectPoints(driver->draws[0], {{15, 26}, {23, 26}, {23, 42}, {15, 42}});
  ExpectPoints(driver->draws[1], {{23, 26}, {31, 26}, {31, 42}, {23, 42}});
}

TEST_F(Drav2D, TextFollowsHandleAndRotation) {
  SetHandle(4, 0);
  SetRotation(90);
  DrawText("AB", 100, 50);
  ASSERT_EQ(driver->draws.size(), 2u);
  // The pen starts at M * (-4, 0) = (0, -4) from (100, 50) and moves down.
  ExpectPoints(driver->draws[0], {{100, 46}, {100, 54}, {84, 54}, {84, 46}});
  // The pen advances 8 along the turned x axis, that is down the screen, from y 46 to 54.
  ExpectPoints(driver->draws[1], {{100, 54}, {100, 62}, {84, 62}, {84, 54}});
}

TEST_F(Drav2D, NullFontRestoresTheBuiltInOne) {
  TImageFont* builtin = GetImageFont();
  ASSERT_NE(builtin, nullptr);
  Ref<TImageFont> other(new TImageFont());
  SetImageFont(other);
  EXPECT_EQ(GetImageFont(), other.get());
  SetImageFont(nullptr);
  EXPECT_EQ(GetImageFont(), builtin);
}

TEST_F(Drav2D, ImageFontWithoutALoaderIsNull) {
  EXPECT_EQ(LoadImageFont("incbin::kelvofont.bin", 12), nullptr);
  EXPECT_EQ(LoadImageFont("", 12), nullptr);
}

TEST_F(Drav2D, ViewportIsSentInDevicePixels) {
  SetVirtualResolution(160, 120);
  EXPECT_EQ(driver->resolution[0], 160);
  SetViewport(10, 20, 30, 40);
  // The device is twice the virtual size in each direction here, so the driver gets the viewport
  // doubled. GetViewport returns the virtual values as given.
  EXPECT_EQ((std::vector<int>(driver->viewport, driver->viewport + 4)), (std::vector<int>{20, 40, 60, 80}));
  int x, y, w, h;
  GetViewport(x, y, w, h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{10, 20, 30, 40}));
  EXPECT_EQ(VirtualResolutionWidth(), 160);
  EXPECT_EQ(VirtualResolutionHeight(), 120);
  // A degenerate resolution keeps every result defined.
  SetVirtualResolution(0, 0);
  SetViewport(1, 1, 2, 2);
  MoveVirtualMouse(5, 5);
}

TEST_F(Drav2D, TilesCoverTheViewportFromTheImagePosition) {
  Ref<TImage> image = LoadImage(Picture(10, 10), 0);
  SetViewport(0, 0, 30, 20);
  SetRotation(30);
  driver->draws.clear();
  // Tiles lie on an unturned 10-pixel grid even at rotation 30: every first corner is a whole
  // number of steps of 10 from (-19, 0.5).
  TileImage(image, -19, 0.5f);
  std::vector<std::pair<float, float>> corners;
  for (const RecordedDraw& d : driver->draws) corners.push_back({d.points[0].x, d.points[0].y});
  // Columns start at -9 (the copy at -19 moved on by one width, so that column
  // 0 is covered), rows at 0.5 (the copy at y itself covers row 0's centre).
  const std::vector<std::pair<float, float>> expected = {{-9, 0.5f},  {1, 0.5f},  {11, 0.5f},  {21, 0.5f},
                                                         {-9, 10.5f}, {1, 10.5f}, {11, 10.5f}, {21, 10.5f}};
  EXPECT_EQ(corners, expected);
  // The context's own matrix is back.
  EXPECT_NEAR(driver->ix, std::cos(30 * std::numbers::pi / 180), 1e-6);
  driver->draws.clear();
  // A zero-width image must end, and so must coordinates of 1e30, where adding 10 no longer
  // changes a float. At most 12 tiles are allowed: the 4 columns by 3 rows that a 30 by 20
  // viewport can need.
  TileImage(CreateImage(0, 10, 1, 0), 0, 0);
  TileImage(image, 1e30f, -1e30f);
  EXPECT_LE(driver->draws.size(), 12u);
}

TEST_F(Drav2D, SelectingAContextResendsTheWholeState) {
  SetBlend(BLEND_ALPHA);
  SetColor(1, 2, 3);
  SetViewport(1, 2, 3, 4);
  // Deselecting keeps the settings. Selecting again sends every piece of state in this order,
  // whether it changed or not.
  SetGraphics(nullptr);
  driver->calls.clear();
  SetGraphics(g);
  const std::vector<std::string> expected = {"resolution", "blend 3",   "color",     "alpha",   "clscolor",
                                             "linewidth",  "transform", "transform", "viewport"};
  EXPECT_EQ(driver->calls, expected);
  int r, gr, b;
  GetColor(r, gr, b);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(driver->viewport[2], 3);
}

TEST_F(Drav2D, FirstSelectionClearsAndFlipsTwice) {
  // The selection in SetUp flipped twice, and selecting again adds no flip.
  EXPECT_EQ(driver->flips, 2);
  SetGraphics(nullptr);
  SetGraphics(g);
  EXPECT_EQ(driver->flips, 2);
}

TEST_F(Drav2D, WithoutAContextNothingIsDrawn) {
  // With no context, every drawing call does nothing, text measures 0 and grabbing gives null.
  SetGraphics(nullptr);
  DrawRect(0, 0, 5, 5);
  DrawText("abc", 0, 0);
  Cls();
  EXPECT_EQ(TextWidth("abc"), 0);
  EXPECT_EQ(GrabPixmap(0, 0, 4, 4), nullptr);
  EXPECT_TRUE(driver->draws.empty());
}

TEST(OvalSegmentCount, IsAMultipleOfFourAndAtLeastTwelve) {
  // Small ovals get the floor of 12, and the sign of a radius is ignored. A huge radius is capped
  // at 16384, and NaN falls back to 12.
  EXPECT_EQ(OvalSegments(10, 10), 12);
  EXPECT_EQ(OvalSegments(100, 60), 80);
  EXPECT_EQ(OvalSegments(-100, 60), 80);
  EXPECT_EQ(OvalSegments(0, 0), 12);
  EXPECT_EQ(OvalSegments(1e30f, 1), 16384);
  EXPECT_EQ(OvalSegments(NAN, 1), 12);
}

}  // namespace
