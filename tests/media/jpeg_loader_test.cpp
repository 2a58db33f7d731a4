/*
 * Checks the JPEG reader and writer inside the pixmap reader chain. Pictures built by MakeJpeg
 * from SmoothSamples are loaded from memory and from files and compared with their samples within
 * a lossy tolerance. CMYK, truncated, malformed and oversized data must give null without an
 * exception. SavePixmapJPeg output written to banks and files must load back. All four readers are
 * registered, because the chain's order and its fall-through to PNG and BMP are also checked.
 */
#include "media/jpeg_loader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <typeinfo>

#include "media/bank.h"
#include "media/bmp_loader.h"
#include "media/png_loader.h"
#include "media/ram_stream.h"
#include "media/tga_loader.h"
#include "tests/media/bmp_writer.h"
#include "tests/media/jpeg_writer.h"
#include "tests/media/png_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The readers in the program's start-up order: BMP, PNG, JPEG, then TGA.
class JpegLoader : public testing::Test {
 protected:
  // The chain test below finds these readers in reverse order, TGA first, so each Init puts its
  // reader ahead of those registered before it.
  void SetUp() override {
    InitBMPLoader();
    InitPNGLoader();
    InitJPGLoader();
    InitTGALoader();
  }
};

Ref<TStream> Memory(const Bytes& bytes) { return CreateRamStream(bytes.data(), int(bytes.size())); }
// Load asks the whole reader chain, while LoadPixmapJPeg asks only the JPEG reader; the PNG and
// BMP test relies on that difference.
Ref<TPixmap> Load(const Bytes& bytes) { return LoadPixmap(Memory(bytes)); }

// How far the decoded pixmap is from the samples it was encoded from.
struct Error {
  double mean = 0;
  int max = 0;
};

// Walks row by row through PixelPtr because the pixmap's rows may be padded (the pitch is a
// multiple of 4), while the samples are packed at width * components bytes per row.
Error Compare(const TPixmap* p, const Bytes& samples, int components) {
  Error e;
  for (int y = 0; y < p->height; ++y) {
    for (int x = 0; x < p->width * components; ++x) {
      const int d = std::abs(int(p->PixelPtr(0, y)[x]) - samples[size_t(y * p->width * components + x)]);
      e.mean += d;
      e.max = std::max(e.max, d);
    }
  }
  // Divides by the total sample count, so mean is the average absolute difference per sample.
  e.mean /= double(p->width) * p->height * components;
  return e;
}

TEST_F(JpegLoader, DecodesCloseToTheSource) {
  struct Case {
    const char* what;
    int components;
    bool progressive;
    int format;
  };
  const Case cases[] = {
      {"baseline colour", 3, false, PF_RGB888},
      {"progressive colour", 3, true, PF_RGB888},
      {"baseline grey", 1, false, PF_I8},
      {"progressive grey", 1, true, PF_I8},
  };
  for (const Case& c : cases) {
    JpegLayout s;
    // Neither 67 nor 45 is a multiple of 8, so partial blocks at the right and bottom edges are
    // decoded too.
    s.width = 67, s.height = 45, s.components = c.components, s.progressive = c.progressive;
    s.samples = SmoothSamples(s.width, s.height, s.components);
    Ref<TPixmap> p = Load(MakeJpeg(s));
    ASSERT_TRUE(p) << c.what;
    EXPECT_EQ(p->format, c.format) << c.what;
    EXPECT_EQ(p->width, 67) << c.what;
    EXPECT_EQ(p->height, 45) << c.what;
    EXPECT_EQ(p->pitch % 4, 0) << c.what;
    const Error e = Compare(p, s.samples, c.components);
    // The bounds allow for lossy error at the layout's default quality of 95.
    EXPECT_LT(e.mean, 3.0) << c.what;
    EXPECT_LT(e.max, 40) << c.what;
    // From a file, read in blocks rather than in place: the same pixels.
    TempDir dir;
    const Bytes jpeg = MakeJpeg(s);
    std::ofstream(dir.File("p.jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    Ref<TPixmap> f = LoadPixmap(dir.File("p.jpg"));
    ASSERT_TRUE(f) << c.what;
    for (int y = 0; y < 45; ++y)
      EXPECT_EQ(std::memcmp(f->PixelPtr(0, y), p->PixelPtr(0, y), size_t(67 * c.components)), 0) << c.what;
  }
}

TEST_F(JpegLoader, CmykIsDeclined) {
  JpegLayout s;
  s.width = 8, s.height = 8, s.components = 4;
  s.samples = SmoothSamples(8, 8, 4);
  const Bytes cmyk = MakeJpeg(s);
  // Four-component data is refused by the JPEG reader and by every other reader in the chain.
  EXPECT_FALSE(LoadPixmapJPeg(Memory(cmyk)));
  EXPECT_FALSE(Load(cmyk));
}

TEST_F(JpegLoader, DataCutShortEndsTheLoadCleanly) {
  for (bool progressive : {false, true}) {
    JpegLayout s;
    s.width = 64, s.height = 64, s.progressive = progressive;
    s.samples = SmoothSamples(64, 64, 3);
    const Bytes whole = MakeJpeg(s);
    // Cuts at 1 and 2 bytes end inside the start-of-image marker; the others end in the headers,
    // mid-scan or just before the end.
    for (size_t cut : {size_t(1), size_t(2), size_t(20), whole.size() / 2, whole.size() - 40}) {
      const Bytes part(whole.begin(), whole.begin() + long(cut));
      EXPECT_FALSE(LoadPixmapJPeg(Memory(part))) << progressive << " " << cut;  // null, no exception
      EXPECT_FALSE(Load(part)) << progressive << " " << cut;
    }
    TempDir dir;
    std::ofstream(dir.File("cut.jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(whole.data()), std::streamsize(whole.size() / 2));
    // The half-length file also exercises the block-reading file path.
    EXPECT_FALSE(LoadPixmapJPeg(dir.File("cut.jpg"))) << progressive;
  }
}

// Offset of the frame header's height field (after FF C0/C2, length, precision).
size_t FrameSize(const Bytes& jpeg) {
  // Starts at 2 to skip the start-of-image marker; i + 9 < size ensures the height, width and
  // component-count bytes all exist. The function returns 0 if no frame header is found.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i + 5;
  return 0;
}

TEST_F(JpegLoader, BrokenDataGivesNull) {
  JpegLayout s;
  s.width = 16, s.height = 16;
  s.samples = SmoothSamples(16, 16, 3);
  const Bytes good = MakeJpeg(s);
  Bytes no_start = good, bad_precision = good, no_components = good, empty;
  no_start[1] = 0;                         // no start-of-image marker
  // The byte just before the height field is the sample precision, normally 8.
  bad_precision[FrameSize(good) - 1] = 7;  // 7-bit samples
  // Past the 2-byte height and 2-byte width lies the component count.
  no_components[FrameSize(good) + 4] = 0;  // a frame of no components
  for (const Bytes* b : {&no_start, &bad_precision, &no_components, &empty}) {
    EXPECT_FALSE(LoadPixmapJPeg(Memory(*b)));  // null, not an exception
  }
}

TEST_F(JpegLoader, AHugeHeaderIsDeclinedBeforeAllocating) {
  for (bool progressive : {false, true}) {
    JpegLayout s;
    s.width = 16, s.height = 16, s.progressive = progressive;
    s.samples = SmoothSamples(16, 16, 3);
    Bytes big = MakeJpeg(s);
    const size_t at = FrameSize(big);
    ASSERT_NE(at, 0u);
    // 0xFFDC is 65500, so height and width become 65500 each; 65500 * 65500 * 3 is about 12.9
    // billion bytes, which must be refused from the header alone.
    big[at] = big[at + 2] = 0xFF;  // 65500 x 65500
    big[at + 1] = big[at + 3] = 0xDC;
    EXPECT_FALSE(LoadPixmapJPeg(Memory(big))) << progressive;
  }
}

TEST_F(JpegLoader, TheChainAsksTgaThenJpegThenPngThenBmp) {
  std::vector<const char*> order;
  // Follows the _succ links from the chain's head, using dynamic_cast to tell which reader each
  // entry is.
  for (TPixmapLoader* l = PixmapLoaders(); l; l = l->_succ) {
    if (dynamic_cast<TPixmapLoaderTGA*>(l)) order.push_back("TGA");
    if (dynamic_cast<TPixmapLoaderJPG*>(l)) order.push_back("JPG");
    if (dynamic_cast<TPixmapLoaderPNG*>(l)) order.push_back("PNG");
    if (dynamic_cast<TPixmapLoaderBMP*>(l)) order.push_back("BMP");
  }
  EXPECT_EQ(order, (std::vector<const char*>{"TGA", "JPG", "PNG", "BMP"}));
}

TEST_F(JpegLoader, PngAndBmpDataStillReachTheirReaders) {
  PngSpec png;
  png.colour_type = 6;
  png.rows = {{9, 8, 7, 6}};
  const Bytes png_bytes = MakePng(png);
  BmpSpec bmp;
  bmp.bits = 32;
  bmp.rows = {{1, 2, 3, 4}};
  const Bytes bmp_bytes = MakeBmp(bmp);
  for (const Bytes* b : {&png_bytes, &bmp_bytes}) {
    Ref<TStream> s = Memory(*b);
    EXPECT_FALSE(LoadPixmapJPeg(s));
    // After declining, the JPEG reader leaves the stream open so the next reader can rewind it.
    EXPECT_EQ(s->Seek(0), 0);  // the caller's stream stays open
  }
  Ref<TPixmap> p = Load(png_bytes);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->format, PF_RGBA8888);
  // PNG colour type 6 is RGBA; the bytes 9, 8, 7, 6 read back with alpha in the top byte, giving
  // 0x06090807.
  EXPECT_EQ(uint32_t(p->ReadPixel(0, 0)), 0x06090807u);
  Ref<TPixmap> q = Load(bmp_bytes);
  ASSERT_TRUE(q);
  EXPECT_EQ(q->format, PF_BGRA8888);
  // The 32-bit BMP bytes 1, 2, 3, 4 come back as BGRA with the last byte highest, giving
  // 0x04030201.
  EXPECT_EQ(uint32_t(q->ReadPixel(0, 0)), 0x04030201u);
}

TEST_F(JpegLoader, SavedPicturesLoadBack) {
  struct Case {
    const char* what;
    int format;
    int components;
    int loaded;
  };
  const Case cases[] = {
      {"RGB", PF_RGB888, 3, PF_RGB888},
      {"RGBA drops alpha", PF_RGBA8888, 4, PF_RGB888},
      {"grey", PF_I8, 1, PF_I8},
  };
  for (const Case& c : cases) {
    const int w = 40, h = 30;
    const Bytes samples = SmoothSamples(w, h, c.components);
    Ref<TPixmap> src =
        CreateStaticPixmap(const_cast<uint8_t*>(samples.data()), w, h, w * c.components, c.format);
    Ref<TBank> bank = CreateBank(0);
    // SavePixmapJPeg returns 1 on success and 0 on failure, as the last test shows.
    ASSERT_EQ(SavePixmapJPeg(src, bank, 95), 1) << c.what;
    Ref<TPixmap> back = LoadPixmap(bank);
    ASSERT_TRUE(back) << c.what;
    EXPECT_EQ(back->format, c.loaded) << c.what;
    // The expectation is the source converted to the loaded format, so for RGBA the alpha is
    // dropped before comparing 3 bytes per pixel.
    const Ref<TPixmap> expect = src->Convert(c.loaded);
    const int n = BytesPerPixel[c.loaded];
    const Error e = Compare(back, Bytes(expect->PixelPtr(0, 0), expect->PixelPtr(0, 0) + w * h * n), n);
    EXPECT_LT(e.mean, 3.0) << c.what;
  }
}

TEST_F(JpegLoader, QualityDecidesTheSize) {
  const int w = 64, h = 64;
  const Bytes samples = SmoothSamples(w, h, 3);
  Ref<TPixmap> src = CreateStaticPixmap(const_cast<uint8_t*>(samples.data()), w, h, w * 3, PF_RGB888);
  std::vector<int> sizes;
  // Quality -5 lies below the range and 500 above it, so both ends are clamped.
  for (int quality : {-5, 10, 90, 100, 500}) {
    Ref<TBank> bank = CreateBank(0);
    ASSERT_EQ(SavePixmapJPeg(src, bank, quality), 1) << quality;
    sizes.push_back(bank->Size());
  }
  EXPECT_LT(sizes[0], sizes[1]);  // 0 is taken as 1
  EXPECT_LT(sizes[1], sizes[2]);
  EXPECT_LT(sizes[2], sizes[3]);
  // Because 500 is clamped to 100, both saves give the same size.
  EXPECT_EQ(sizes[3], sizes[4]);  // clamped to 100
}

TEST_F(JpegLoader, SavingToAFileAndFailures) {
  const Bytes samples = SmoothSamples(8, 8, 3);
  Ref<TPixmap> src = CreateStaticPixmap(const_cast<uint8_t*>(samples.data()), 8, 8, 24, PF_RGB888);
  TempDir dir;
  ASSERT_EQ(SavePixmapJPeg(src, dir.File("shot.jpg")), 1);
  Ref<TPixmap> back = LoadPixmap(dir.File("shot.jpg"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 8);
  // A folder that does not exist cannot be opened for writing, so the save returns 0.
  EXPECT_EQ(SavePixmapJPeg(src, dir.File("no/such/folder.jpg")), 0);
  Bytes small(16);
  // This RAM stream is write-only and holds 16 bytes, too few for the encoded file, so the save
  // reports failure.
  EXPECT_EQ(SavePixmapJPeg(src, Ref<TStream>(CreateRamStream(small.data(), 16, 0, 1))),
            0);  // runs out of room
}

}  // namespace
