// Image collision layers against a recording 2D driver (no drawing is needed):
// where quads land, which pixels are solid, the order and form of the results,
// the layers and the pool, and the inputs that must collide with nothing.
#include "graphics/image_collision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "graphics/drav2d.h"
#include "media/resources.h"
#include "tests/graphics/recording_drav2d_driver.h"

namespace {

// Rows of '#' (alpha 255) and '.' (alpha 0).
Ref<TPixmap> Pattern(const std::vector<std::string>& rows, int format = PF_RGBA8888, int align = 4) {
  const int w = int(rows[0].size()), h = int(rows.size());
  Ref<TPixmap> p = CreatePixmap(w, h, format, align);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p->WritePixel(x, y, rows[y][x] == '#' ? int(0xFF808080u) : 0x00808080);
  return p;
}

Ref<TImage> ImageOf(Ref<TPixmap> pixmap) {
  Ref<TImage> image = TImage::Create(pixmap->width, pixmap->height, 1, 0, 0, 0, 0);
  image->SetPixmap(0, pixmap);
  return image;
}

Ref<Object> Tag() { return Ref<Object>(new Object()); }

int QuadsIn(TQuad* head) {
  int n = 0;
  for (TQuad* q = head; q; q = q->link) ++n;
  return n;
}

int AllQuads() {
  int n = QuadsIn(CollisionQuadPool());
  for (int i = 0; i < 32; ++i) n += QuadsIn(CollisionLayer(i));
  return n;
}

class ImageCollision : public RecordingDrav2DTest {
 protected:
  void SetUp() override {
    RecordingDrav2DTest::SetUp();
    ResetCollisions(0);
  }
  void TearDown() override {
    ResetCollisions(0);
    RecordingDrav2DTest::TearDown();
  }
};

TEST_F(ImageCollision, RectanglesMeetOnlyWhenTheyShareAPixel) {
  const Ref<Object> a = Tag();
  EXPECT_TRUE(CollideRect(0, 0, 10, 10, 0, 1, a).empty());
  struct Case {
    int x, y, w, h;
    bool hit;
  } cases[] = {
      {9, 9, 5, 5, true},     // shares pixel (9, 9)
      {10, 0, 5, 5, false},   // touches the right side
      {0, 10, 5, 5, false},   // touches the bottom
      {-5, 3, 5, 2, false},   // touches the left side
      {3, -5, 2, 5, false},   // touches the top
      {-4, -4, 5, 5, true},   // shares pixel (0, 0)
      {10, 10, 3, 3, false},  // touches a corner
      {2, 2, 3, 3, true},     // inside
      {-5, -5, 30, 30, true}  // around
  };
  for (const Case& c : cases) {
    const auto hits = CollideRect(c.x, c.y, c.w, c.h, 1, 0);
    ASSERT_EQ(hits.size(), c.hit ? 1u : 0u) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    if (c.hit) {
      EXPECT_EQ(hits[0].get(), a.get());
    }
  }
}

TEST_F(ImageCollision, OriginAndImageHandlePlaceTheQuadButTheContextHandleDoesNot) {
  Ref<TImage> image = ImageOf(Pattern({"####", "####"}));
  SetImageHandle(image, 1, 1);
  SetOrigin(100, 50);
  SetHandle(30, 30);
  CollideImage(image, 5, 5, 0, 0, 1);  // covers 104 ... 107, 54 ... 55
  SetOrigin(0, 0);
  EXPECT_EQ(CollideRect(104, 54, 1, 1, 1, 0).size(), 1u);
  EXPECT_EQ(CollideRect(107, 55, 1, 1, 1, 0).size(), 1u);
  EXPECT_TRUE(CollideRect(103, 54, 1, 2, 1, 0).empty());
  EXPECT_TRUE(CollideRect(108, 54, 1, 2, 1, 0).empty());
  EXPECT_TRUE(CollideRect(104, 56, 4, 1, 1, 0).empty());
}

// The alpha of each mask format, read from its own byte; pixmaps with rows
// packed to the byte so that a read past a row's end would be caught by the
// sanitizers. Pixel (2, 1) has alpha 128, the rest 127 or less.
TEST_F(ImageCollision, APixelIsSolidFromAlpha128InEveryAlphaFormat) {
  for (int format : {PF_RGBA8888, PF_BGRA8888, PF_A8, 10}) {
    SCOPED_TRACE("format " + std::to_string(format));
    Ref<TPixmap> p = CreatePixmap(3, 2, format, 1);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        const int alpha = x == 2 && y == 1 ? 128 : 127 - x - y;
        unsigned char* px = p->PixelPtr(x, y);
        const int bytes = BytesPerPixel[format];
        for (int b = 0; b < bytes; ++b) px[b] = 0xFF;
        px[bytes - 1] = uint8_t(alpha);
      }
    ResetCollisions(0);
    CollideImage(ImageOf(p), 0, 0, 0, 0, 1);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(CollideRect(x, y, 1, 1, 1, 0).size(), x == 2 && y == 1 ? 1u : 0u) << x << "," << y;
    EXPECT_EQ(CollideRect(-10, -10, 30, 30, 1, 0).size(), 1u);
  }
}

TEST_F(ImageCollision, AnImageWithoutAlphaIsASolidRectangle) {
  Ref<TPixmap> rgb = CreatePixmap(4, 3, PF_RGB888);
  rgb->ClearPixels(0);  // black, which an image with a mask colour would make transparent
  CollideImage(ImageOf(rgb), 10, 20, 0, 0, 1);
  EXPECT_EQ(CollideRect(10, 20, 1, 1, 1, 0).size(), 1u);
  EXPECT_EQ(CollideRect(13, 22, 1, 1, 1, 0).size(), 1u);
  EXPECT_TRUE(CollideRect(14, 20, 1, 3, 1, 0).empty());
  EXPECT_TRUE(CollideRect(10, 23, 4, 1, 1, 0).empty());
}

TEST_F(ImageCollision, TransparentImagesNeverHitEvenARectangle) {
  Ref<TImage> clear = ImageOf(Pattern({"....", "...."}));
  EXPECT_TRUE(CollideImage(clear, 0, 0, 0, 1, 1).empty());
  EXPECT_TRUE(CollideImage(clear, 0, 0, 0, 1, 1).empty());
  EXPECT_TRUE(CollideRect(-5, -5, 20, 20, 1, 0).empty());
  CollideRect(-5, -5, 20, 20, 0, 2);
  EXPECT_TRUE(CollideImage(clear, 0, 0, 0, 2, 0).empty());
}

TEST_F(ImageCollision, ATestNeverMeetsItsOwnCopyButItsRepeatDoes) {
  const Ref<Object> a = Tag();
  Ref<TImage> image = ImageOf(Pattern({"..", ".#"}));
  EXPECT_TRUE(CollideImage(image, 0, 0, 0, 1, 1, a).empty());
  const auto hits = CollideImage(image, 0, 0, 0, 1, 1, a);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].get(), a.get());
}

TEST_F(ImageCollision, ResultsFollowLayerOrderNewestFirstWithNullIdsKept) {
  const Ref<Object> a = Tag(), b = Tag(), c = Tag();
  CollideRect(0, 0, 4, 4, 0, 1 << 3, a);
  CollideRect(0, 0, 4, 4, 0, 1 << 1, b);
  CollideRect(0, 0, 4, 4, 0, (1 << 1) | (1 << 3), c);
  CollideRect(0, 0, 4, 4, 0, 1 << 1, nullptr);
  CollideRect(0, 0, 4, 4, 0, int(0x80000000u), nullptr);
  CollideRect(50, 50, 4, 4, 0, 1 << 1, a);  // elsewhere: not hit
  const auto hits = CollideRect(1, 1, 1, 1, -1, 0);
  const std::vector<Object*> expected = {nullptr, c.get(), b.get(), c.get(), a.get(), nullptr};
  ASSERT_EQ(hits.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(hits[i].get(), expected[i]) << i;
  // Only the layers asked for.
  EXPECT_EQ(CollideRect(1, 1, 1, 1, 1 << 3, 0).size(), 2u);
  EXPECT_TRUE(CollideRect(1, 1, 1, 1, 1 << 2, 0).empty());
}

TEST_F(ImageCollision, ResetCollisionsEmptiesTheLayersOfItsMask) {
  struct Case {
    int mask;
    uint32_t emptied;
  } cases[] = {{0, 0xFFFFFFFFu}, {5, 0x5u}, {int(0x80000000u), 0x80000000u}, {-1, 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    ResetCollisions(0);
    CollideRect(0, 0, 2, 2, 0, -1, Tag());
    EXPECT_EQ(ResetCollisions(c.mask), 0);
    for (int i = 0; i < 32; ++i)
      EXPECT_EQ(CollisionLayer(i) == nullptr, bool(c.emptied & (1u << i)))
          << "mask " << c.mask << " layer " << i;
  }
  // Pooled quads let go of their tag and mask.
  for (TQuad* q = CollisionQuadPool(); q; q = q->link) {
    EXPECT_FALSE(q->id);
    EXPECT_FALSE(q->mask);
  }
}

TEST_F(ImageCollision, ImagesCollideUsesOnlyLayer31AndLeavesImage1There) {
  const Ref<Object> kept = Tag();
  CollideRect(0, 0, 100, 100, 0, 1, kept);
  CollideRect(0, 0, 100, 100, 0, int(0x80000000u), Tag());
  Ref<TImage> one = ImageOf(Pattern({"##", "##"}));
  Ref<TImage> two = ImageOf(Pattern({"#.", ".."}));
  EXPECT_EQ(ImagesCollide(one, 10, 10, 0, two, 11, 11, 0), 1);
  EXPECT_EQ(ImagesCollide(one, 10, 10, 0, two, 12, 11, 0), 0);
  ASSERT_EQ(QuadsIn(CollisionLayer(31)), 1);
  EXPECT_FALSE(CollisionLayer(31)->id);
  EXPECT_EQ(CollisionLayer(31)->minx, 10);
  EXPECT_EQ(CollisionLayer(31)->miny, 10);
  const auto hits = CollideRect(50, 50, 1, 1, 1, 0);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].get(), kept.get());
}

TEST_F(ImageCollision, ImagesCollide2RestoresTheContextsRotationAndScale) {
  SetTransform(30, 2, 3);
  const float before[4] = {CollisionTransform[0], CollisionTransform[1], CollisionTransform[2],
                           CollisionTransform[3]};
  Ref<TImage> bar = ImageOf(Pattern({"########"}));
  // A bar turned upright meets a pixel below its start only when turned.
  EXPECT_EQ(ImagesCollide2(bar, 20, 20, 0, 90, 1, 1, bar, 19, 25, 0, 0, 0.125f, 1), 1);
  EXPECT_EQ(ImagesCollide2(bar, 20, 20, 0, 0, 1, 1, bar, 19, 25, 0, 0, 0.125f, 1), 0);
  EXPECT_EQ(GetRotation(), 30);
  float sx, sy;
  GetScale(sx, sy);
  EXPECT_EQ(sx, 2);
  EXPECT_EQ(sy, 3);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(CollisionTransform[k], before[k]);
  EXPECT_EQ(driver->ix, before[0]);
  EXPECT_EQ(driver->jy, before[3]);
}

TEST_F(ImageCollision, AMirroredImageIsTestedTheWayItIsDrawn) {
  Ref<TImage> image = ImageOf(Pattern({"#...", "#..."}));
  SetScale(-1, 1);
  CollideImage(image, 10, 0, 0, 0, 1);  // drawn over x 6 ... 9, its column 0 at x 9
  SetScale(1, 1);
  EXPECT_EQ(CollideRect(9, 0, 1, 2, 1, 0).size(), 1u);
  EXPECT_TRUE(CollideRect(6, 0, 3, 2, 1, 0).empty());
  SetScale(1, -1);
  ResetCollisions(1);
  CollideImage(image, 0, 10, 0, 0, 1);  // upside down over y 8 ... 9
  SetScale(1, 1);
  EXPECT_EQ(CollideRect(0, 8, 1, 1, 1, 0).size(), 1u);
  EXPECT_EQ(CollideRect(0, 9, 1, 1, 1, 0).size(), 1u);
  EXPECT_TRUE(CollideRect(1, 8, 3, 2, 1, 0).empty());
}

// Whether screen pixel (px, py) is a solid pixel of the image placed at (x, y)
// with rotation and scale, worked out backwards from the pixel's centre.
struct Placed {
  const std::vector<std::string>* rows;
  int x, y;
  double rot, sx, sy;
  double hx, hy;
  bool Solid(int px, int py) const {
    const double r = rot * std::numbers::pi / 180, s = std::sin(r), c = std::cos(r);
    const double dx = px + 0.5 - x, dy = py + 0.5 - y;
    // Screen = R * S * local; local = S^-1 * R^T * screen.
    const double lx = (c * dx + s * dy) / sx + hx, ly = (-s * dx + c * dy) / sy + hy;
    const int col = int(std::floor(lx)), row = int(std::floor(ly));
    const int w = int((*rows)[0].size()), h = int(rows->size());
    return col >= 0 && row >= 0 && col < w && row < h && (*rows)[size_t(row)][size_t(col)] == '#';
  }
};

// Turned by quarter turns and scaled by whole numbers, the shapes' edges lie on
// pixel edges, so scan conversion must agree exactly with sampling each pixel
// centre: the images meet by one pixel at the edges of the sweep and overlap
// in transparent pixels only in part of it.
TEST_F(ImageCollision, TurnedAndScaledImagesAgreeWithPixelCentres) {
  const std::vector<std::string> ring = {"#####", "#...#", "#...#", "#####"};
  const std::vector<std::string> hook = {"##.", "..#", "..#"};
  Ref<TImage> a = ImageOf(Pattern(ring)), b = ImageOf(Pattern(hook));
  SetImageHandle(a, 2, 1);
  SetImageHandle(b, 1, 0);
  struct Turn {
    float rot, sx, sy;
  } turns_a[] = {{90, 2, 1}, {180, 1, 2}, {270, -2, 1}, {0, 3, -1}},
    turns_b[] = {{0, 1, 1}, {90, 1, -2}, {270, 2, 1}, {180, -1, 1}};
  // The same shapes made wholly solid: where only their boxes meet.
  const std::vector<std::string> ring_box(4, "#####"), hook_box(3, "###");
  auto meet = [](const Placed& p, const Placed& q) {
    for (int py = 40; py < 80; ++py)
      for (int px = 40; px < 80; ++px)
        if (p.Solid(px, py) && q.Solid(px, py)) return true;
    return false;
  };
  int hits = 0, misses = 0, box_only = 0;
  for (const Turn& ta : turns_a)
    for (const Turn& tb : turns_b)
      for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx) {
          const int bx = 60 + dx, by = 60 + dy;
          Placed pa{&ring, 60, 60, ta.rot, ta.sx, ta.sy, 2, 1};
          Placed pb{&hook, bx, by, tb.rot, tb.sx, tb.sy, 1, 0};
          const bool expected = meet(pa, pb);
          const int got =
              ImagesCollide2(a, 60, 60, 0, ta.rot, ta.sx, ta.sy, b, bx, by, 0, tb.rot, tb.sx, tb.sy);
          ASSERT_EQ(got, expected ? 1 : 0)
              << "a " << ta.rot << " " << ta.sx << "x" << ta.sy << ", b " << tb.rot << " " << tb.sx << "x"
              << tb.sy << " at " << dx << "," << dy;
          if (expected) {
            ++hits;
            continue;
          }
          ++misses;
          pa.rows = &ring_box;
          pb.rows = &hook_box;
          if (meet(pa, pb)) ++box_only;
        }
  EXPECT_GT(hits, 100);
  EXPECT_GT(misses, 100);
  EXPECT_GT(box_only, 50);
}

TEST_F(ImageCollision, DiamondsMeetWhenTheirTipsOverlap) {
  Ref<TImage> square = ImageOf(Pattern(std::vector<std::string>(8, "########")));
  MidHandleImage(square);
  // Half-diagonal 4 * sqrt(2) = 5.66: centres 8 apart overlap by 3.3 px at the
  // tips, 14 apart leave a gap of 2.7 px.
  EXPECT_EQ(ImagesCollide2(square, 50, 50, 0, 45, 1, 1, square, 58, 50, 0, 45, 1, 1), 1);
  EXPECT_EQ(ImagesCollide2(square, 50, 50, 0, 45, 1, 1, square, 64, 50, 0, 45, 1, 1), 0);
  EXPECT_EQ(ImagesCollide2(square, 50, 50, 0, 45, 1, 1, square, 50, 64, 0, -45, 1, 1), 0);
  // Scaled by 2 the same centres overlap.
  EXPECT_EQ(ImagesCollide2(square, 50, 50, 0, 45, 2, 2, square, 64, 50, 0, 45, 1, 1), 1);
}

// Which of the two is tested and which is stored does not matter, at any
// angle; a shape scaled to nothing covers no pixel.
TEST_F(ImageCollision, PairTestsAreSymmetricAndFlatShapesNeverHit) {
  Ref<TImage> a = ImageOf(Pattern({"#..#.", ".##..", "#...#", "..##."}));
  Ref<TImage> b = ImageOf(Pattern({".#.", "###", ".#."}));
  MidHandleImage(a);
  SetImageHandle(b, 0, 2);
  uint32_t seed = 7;
  auto next = [&](int n) {
    seed = seed * 1664525u + 1013904223u;
    return int((seed >> 8) % uint32_t(n));
  };
  int hits = 0;
  for (int i = 0; i < 600; ++i) {
    const int ax = 50 + next(8), ay = 50 + next(8), bx = 50 + next(8), by = 50 + next(8);
    const float ra = float(next(3600)) / 10, rb = float(next(3600)) / 10;
    const float sa = float(next(5) + 1) / 2 * (next(2) ? 1 : -1), sb = float(next(4) + 1) / 2;
    const int ab = ImagesCollide2(a, ax, ay, 0, ra, sa, 1, b, bx, by, 0, rb, 1, sb);
    const int ba = ImagesCollide2(b, bx, by, 0, rb, 1, sb, a, ax, ay, 0, ra, sa, 1);
    ASSERT_EQ(ab, ba) << i;
    hits += ab;
    EXPECT_EQ(ImagesCollide2(a, ax, ay, 0, ra, 0, sa, b, bx, by, 0, rb, 1, sb), 0) << i;
  }
  EXPECT_GT(hits, 100);
  EXPECT_LT(hits, 500);
}

TEST_F(ImageCollision, FramesOutsideTheImageAndNullImagesCollideWithNothing) {
  Ref<TImage> image = ImageOf(Pattern({"##", "##"}));
  CollideRect(-10, -10, 30, 30, 0, 1, Tag());
  for (int frame : {-1, 1, 1000, std::numeric_limits<int>::min()}) {
    EXPECT_TRUE(CollideImage(image, 0, 0, frame, 1, 2, Tag()).empty()) << frame;
    EXPECT_EQ(CollisionLayer(1), nullptr) << frame;
  }
  EXPECT_TRUE(CollideImage(nullptr, 0, 0, 0, 1, 2).empty());
  EXPECT_EQ(CollisionLayer(1), nullptr);
  EXPECT_EQ(ImagesCollide(image, 0, 0, 3, image, 0, 0, 0), 0);
  EXPECT_EQ(ImagesCollide(image, 0, 0, 0, image, 0, 0, 0), 1);
}

TEST_F(ImageCollision, AFrameWithoutAPixmapGetsAClearedOneAndHasNoSolidPixels) {
  Ref<TImage> blank = TImage::Create(8, 8, 2, 0, 0, 0, 0);
  EXPECT_TRUE(CollideImage(blank, 0, 0, 1, 1, 1).empty());
  EXPECT_TRUE(CollideImage(blank, 0, 0, 1, 1, 1).empty());
  EXPECT_TRUE(CollideRect(0, 0, 8, 8, 1, 0).empty());
  ASSERT_TRUE(blank->pixmaps[1]);
  EXPECT_EQ(CollisionLayer(0)->mask.get(), blank->pixmaps[1].get());
}

TEST_F(ImageCollision, MasksThatCannotBeReadSafelyHaveNoSolidPixels) {
  CollideRect(-10, -10, 40, 40, 0, 1, Tag());
  Ref<TPixmap> too_long_rows = Pattern({"####", "####"});
  too_long_rows->pitch = 1000;  // rows beyond the memory it owns
  EXPECT_TRUE(CollideImage(ImageOf(too_long_rows), 0, 0, 0, 1, 0).empty());
  too_long_rows->pitch = 16;
  Ref<TPixmap> empty = CreatePixmap(0, 0, PF_RGBA8888);
  Ref<TImage> image = TImage::Create(4, 4, 1, 0, 0, 0, 0);
  image->SetPixmap(0, empty);  // a mask smaller than the image
  EXPECT_TRUE(CollideImage(image, 0, 0, 0, 1, 0).empty());
  // A smaller mask is stretched over the image's quad.
  image->SetPixmap(0, Pattern({"#"}));
  EXPECT_EQ(CollideImage(image, 0, 0, 0, 1, 0).size(), 1u);
}

TEST_F(ImageCollision, PlacementsBeyondFloatsOrIntsAreSafe) {
  Ref<TImage> image = ImageOf(Pattern({"##", "##"}));
  CollideRect(0, 0, 10, 10, 0, 1, Tag());
  for (float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    SetScale(bad, 1);
    EXPECT_TRUE(CollideImage(image, 0, 0, 0, 1, 2).empty());
    EXPECT_TRUE(CollideRect(0, 0, 2, 2, 1, 2).empty());
    EXPECT_EQ(CollisionLayer(1), nullptr);
  }
  // Huge but finite: corners far beyond the int range still meet what they cover.
  SetScale(1e30f, 1e30f);
  EXPECT_EQ(CollideRect(-1, -1, 2, 2, 1, 0).size(), 1u);
  SetScale(1, 1);
  const int big = std::numeric_limits<int>::max();
  EXPECT_EQ(CollideRect(-big, -big, big, big, 1, 0).size(), 0u);
  EXPECT_EQ(CollideRect(-1000000000, -1000000000, 2000000000, 2000000000, 1, 2).size(), 1u);
  EXPECT_EQ(CollideRect(5, 5, 1, 1, 2, 0).size(), 1u);
  // Far down the tall one, where floats still hold whole pixels.
  EXPECT_EQ(CollideRect(5, 16000000, 1, 1, 2, 0).size(), 1u);
}

TEST_F(ImageCollision, NothingIsTestedOrStoredWithoutA2DContext) {
  CollideRect(0, 0, 10, 10, 0, 1, Tag());
  SetGraphics(nullptr);
  Ref<TImage> image = ImageOf(Pattern({"##"}));
  EXPECT_TRUE(CollideRect(0, 0, 10, 10, 1, 2).empty());
  EXPECT_TRUE(CollideImage(image, 0, 0, 0, 1, 2).empty());
  EXPECT_EQ(CollisionLayer(1), nullptr);
  EXPECT_EQ(ImagesCollide(image, 0, 0, 0, image, 0, 0, 0), 0);
}

TEST_F(ImageCollision, SteadyUseRecyclesQuads) {
  Ref<TImage> image = ImageOf(Pattern({"##", "##"}));
  auto round = [&](int x) {
    CollideRect(x, 0, 2, 2, 3, 3, Tag());
    EXPECT_EQ(ImagesCollide(image, 0, 0, 0, image, 1, 1, 0), 1);
    ResetCollisions(0);
  };
  round(0);
  const int quads = AllQuads();
  EXPECT_GE(quads, 4);  // two stored copies, the scratch quad and a test quad
  for (int x = 1; x < 50; ++x) round(x);
  EXPECT_EQ(AllQuads(), quads);
  // Stored quads come from the head of the pool.
  TQuad* head = CollisionQuadPool();
  TQuad* second = head->link;
  CollideRect(0, 0, 1, 1, 0, 1);
  EXPECT_EQ(CollisionLayer(0), second);  // the test quad took the head, and gave it back
  EXPECT_EQ(CollisionQuadPool(), head);
}

TEST_F(ImageCollision, SetCoordsGivesCornersTheirMaskPositionsAndTheBox) {
  TQuad q;
  q.SetCoords(5, 1, 9, 3, 7, 8, -2, 4);
  const float expected[16] = {5, 1, 0, 0, 9, 3, 1, 0, 7, 8, 1, 1, -2, 4, 0, 1};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(q.xyuv[k], expected[k]) << k;
  EXPECT_EQ(q.minx, -2);
  EXPECT_EQ(q.maxx, 9);
  EXPECT_EQ(q.miny, 1);
  EXPECT_EQ(q.maxy, 8);
}

}  // namespace
