/*
 * Tests the TGA reader directly, through TPixmapLoaderTGA, and through LoadPixmap's chain. TGA
 * bytes come from MakeTga and MakeTga32, held in memory or written to temporary files. A table of
 * cases gives the expected top-first rows for raw and run-length data at 15, 16, 24 and 32 bits.
 * Other tests check that the image ID is skipped and what happens with unsupported or oversized
 * headers and cut data. A direct load signals running out of data by raising TStreamReadException,
 * while the chain returns null.
 */
#include "media/tga_loader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "media/bmp_loader.h"
#include "media/jpeg_loader.h"
#include "media/png_loader.h"
#include "media/ram_stream.h"
#include "media/stream_exception.h"
#include "tests/media/tga_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Registers all four readers in the same order as the program. The TGA reader comes last, so the
// PNG and BMP readers see the bytes first.
class TgaLoader : public testing::Test {
 protected:
  // The readers in the program's start-up order.
  void SetUp() override {
    InitBMPLoader();
    InitPNGLoader();
    InitJPGLoader();
    InitTGALoader();
  }
};

Ref<TStream> Memory(const Bytes& bytes) { return CreateRamStream(bytes.data(), int(bytes.size())); }
Ref<TPixmap> Load(const Bytes& bytes) { return LoadPixmap(Memory(bytes)); }
// Bypasses the chain, so exceptions reach the test instead of becoming null.
Ref<TPixmap> Direct(const Bytes& bytes) { return TPixmapLoaderTGA().LoadPixmap(Memory(bytes)); }

// Copies only width times the bytes per pixel, leaving out the pitch padding.
Bytes Row(const TPixmap* p, int y) {
  const uint8_t* r = p->PixelPtr(0, y);
  return {r, r + p->width * BytesPerPixel[p->format]};
}

// Fills the fields the tests vary. The descriptor defaults to 0.
TgaLayout Layout(int type, int width, int height, int bits, Bytes data, int descriptor = 0) {
  TgaLayout t;
  t.type = type, t.width = width, t.height = height, t.bits = bits, t.data = std::move(data);
  t.descriptor = descriptor;
  return t;
}

// Pairs a layout with its expected format and its rows, top row first.
struct Case {
  const char* what;
  TgaLayout tga;
  int format;
  std::vector<Bytes> rows;  // expected pixmap rows, top first
};

// Stored rows come bottom first, pixels as B, G, R(, A); 16-bit words are
// little-endian 0ARRRRRGGGGGBBBBB with bit 15 meaning transparent.
std::vector<Case> Cases() {
  // 0x7C00 has red 31, which scales to 31 << 3 = 0xF8. In an RLE header byte the top bit marks a
  // run, and the low 7 bits plus 1 give the count: 0x84 gives 5 pixels, 3 for the bottom row and 2
  // for the next row.
  return {
      {"24-bit, bottom row first",
       Layout(2, 2, 2, 24, {1, 2, 3, 4, 5, 6, /* top: */ 7, 8, 9, 10, 11, 12}),
       4,
       {{9, 8, 7, 12, 11, 10}, {3, 2, 1, 6, 5, 4}}},
      {"24-bit with the top-left origin bit still placed bottom-up",
       Layout(2, 2, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0x20),
       4,
       {{9, 8, 7, 12, 11, 10}, {3, 2, 1, 6, 5, 4}}},
      {"32-bit keeps alpha", Layout(2, 2, 1, 32, {1, 2, 3, 4, 5, 6, 7, 0}), 6, {{3, 2, 1, 4, 7, 6, 5, 0}}},
      {"16-bit: bit 15 clear is opaque, set is transparent",
       Layout(2, 3, 1, 16, {0x00, 0x7C, 0xE0, 0x83, 0x1F, 0x00}),
       6,
       {{0xF8, 0, 0, 255, 0, 0xF8, 0, 0, 0, 0, 0xF8, 255}}},
      {"16-bit low bits dropped", Layout(2, 1, 1, 16, {0x21, 0x04}), 6, {{8, 8, 8, 255}}},
      {"15-bit ignores bit 15", Layout(2, 2, 1, 15, {0x00, 0xFC, 0x1F, 0x00}), 4, {{0xF8, 0, 0, 0, 0, 0xF8}}},
      {"RLE: 0x83 repeats 4 times, 0x03 has 4 raw pixels",
       Layout(10, 4, 2, 24,
              {0x83, 1, 2, 3,  // bottom row
               0x03, 10, 11, 12, 20, 21, 22, 30, 31, 32, 40, 41, 42}),
       4,
       {{12, 11, 10, 22, 21, 20, 32, 31, 30, 42, 41, 40}, {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}}},
      {"RLE packets run on into the next row",
       Layout(10, 3, 2, 32, {0x84, 1, 2, 3, 4, 0x00, 5, 6, 7, 8}),
       6,
       {{3, 2, 1, 4, 3, 2, 1, 4, 7, 6, 5, 8}, {3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4}}},
      {"RLE 16-bit", Layout(10, 2, 1, 16, {0x81, 0x1F, 0x80}), 6, {{0, 0, 0xF8, 0, 0, 0, 0xF8, 0}}},
      {"RLE 15-bit raw", Layout(10, 2, 1, 15, {0x01, 0xE0, 0x03, 0x00, 0x7C}), 4, {{0, 0xF8, 0, 0xF8, 0, 0}}},
  };
}

TEST_F(TgaLoader, EverySupportedKind) {
  for (const Case& c : Cases()) {
    Ref<TPixmap> p = Load(MakeTga(c.tga));
    ASSERT_TRUE(p) << c.what;
    EXPECT_EQ(p->format, c.format) << c.what;
    EXPECT_EQ(p->width, c.tga.width) << c.what;
    EXPECT_EQ(p->height, c.tga.height) << c.what;
    EXPECT_EQ(p->pitch % 4, 0) << c.what;
    for (size_t y = 0; y < c.rows.size(); ++y) EXPECT_EQ(Row(p, int(y)), c.rows[y]) << c.what << " row " << y;
  }
}

// Files are read through a buffer rather than in place: the same pixels.
TEST_F(TgaLoader, FromAFile) {
  TempDir dir;
  int ran_out = 0;
  for (const Case& c : Cases()) {
    const Bytes tga = MakeTga(c.tga);
    std::ofstream(dir.File("p.tga"), std::ios::binary)
        .write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
    Ref<TPixmap> p = LoadPixmap(dir.File("p.tga"));
    ASSERT_TRUE(p) << c.what;
    for (size_t y = 0; y < c.rows.size(); ++y) EXPECT_EQ(Row(p, int(y)), c.rows[y]) << c.what << " row " << y;
    std::ofstream(dir.File("cut.tga"), std::ios::binary)
        .write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size() - 1));
    // One byte short makes a load through the chain give null for every case.
    EXPECT_FALSE(LoadPixmap(dir.File("cut.tga"))) << c.what;
    // Too short for the picture: declined at once; packets may pass that
    // check and then run out of data.
    Ref<TStream> cut = ReadStream(dir.File("cut.tga"));
    bool threw = false;
    try {
      // Raw data is checked against the file size and declined without an exception. Packets can
      // only find that they ran out while being read.
      EXPECT_FALSE(TPixmapLoaderTGA().LoadPixmap(cut)) << c.what;
    } catch (const TStreamReadException&) {
      threw = true;
    }
    EXPECT_TRUE(c.tga.type == 10 || !threw) << c.what;
    ran_out += threw ? 1 : 0;
  }
  // At least two of the four RLE cases have to run out while reading.
  EXPECT_GE(ran_out, 2);
}

TEST_F(TgaLoader, TheImageIdIsSkipped) {
  TgaLayout t = Layout(2, 1, 1, 24, {1, 2, 3});
  t.id = {'h', 'e', 'l', 'l', 'o'};
  Ref<TPixmap> p = Load(MakeTga(t));
  ASSERT_TRUE(p);
  EXPECT_EQ(Row(p, 0), (Bytes{3, 2, 1}));
}

TEST_F(TgaLoader, AWidePictureMatchesItsRgbaSource) {
  const int w = 301, h = 7;
  Bytes rgba;
  for (int i = 0; i < w * h; ++i)
    rgba.insert(rgba.end(), {uint8_t(i), uint8_t(i / 3), uint8_t(i * 7), uint8_t(i / 9)});
  // Width 301 gives rows that are not a multiple of 4 pixels, and the test checks them against the
  // top-first RGBA source.
  Ref<TPixmap> p = Load(MakeTga32(w, h, rgba.data()));
  ASSERT_TRUE(p);
  for (int y = 0; y < h; ++y)
    EXPECT_EQ(Row(p, y), Bytes(&rgba[size_t(y) * w * 4], &rgba[size_t(y + 1) * w * 4]));
}

TEST_F(TgaLoader, Declines) {
  struct Decline {
    const char* what;
    TgaLayout tga;
  };
  TgaLayout mapped = Layout(2, 1, 1, 24, {1, 2, 3});
  mapped.colour_map_type = 1;
  // The width and height limit is 4096. The last two cases declare 4096 × 4096 × 4 bytes and
  // supply 16, so they are declined instead of read.
  const Decline cases[] = {
      {"colour map present", mapped},
      {"colour-mapped type without a map", Layout(1, 1, 1, 8, {0})},
      {"colour-mapped type at 24 bits", Layout(1, 1, 1, 24, {1, 2, 3})},
      {"grey type", Layout(3, 1, 1, 8, {0})},
      {"run-length colour-mapped type", Layout(9, 1, 1, 24, {0, 1, 2, 3})},
      {"8 bits per pixel", Layout(2, 1, 1, 8, {0})},
      {"width 4097", Layout(2, 4097, 1, 24, Bytes(4097 * 3, 0))},
      {"height 4097", Layout(2, 1, 4097, 24, Bytes(4097 * 3, 0))},
      {"width 0", Layout(2, 0, 1, 24, {})},
      {"height 0", Layout(2, 1, 0, 24, {})},
      {"RLE run past the last pixel", Layout(10, 2, 1, 24, {0x82, 1, 2, 3})},
      {"RLE raw packet past the last pixel", Layout(10, 1, 1, 24, {0x01, 1, 2, 3, 4, 5, 6})},
      {"more pixels than bytes", Layout(2, 4096, 4096, 32, Bytes(16, 0))},
      {"more packets than bytes", Layout(10, 4096, 4096, 32, Bytes(16, 0x7F))},
  };
  for (const Decline& c : cases) {
    const Bytes file = MakeTga(c.tga);
    EXPECT_FALSE(Direct(file)) << c.what;  // null, not an exception
    EXPECT_FALSE(Load(file)) << c.what;
  }
}

TEST_F(TgaLoader, DataCutShortRaisesTheStreamError) {
  const Bytes whole =
      MakeTga(Layout(10, 4, 2, 24, {0x83, 1, 2, 3, 0x03, 10, 11, 12, 20, 21, 22, 30, 31, 32, 40, 41, 42}));
  // The cuts fall in the header, inside the run packet, inside the raw packet and before the last
  // byte. Each one makes the direct reader raise an error.
  for (size_t cut : {size_t(5), size_t(17), size_t(22), whole.size() - 1}) {
    const Bytes part(whole.begin(), whole.begin() + long(cut));
    EXPECT_THROW(Direct(part), TStreamReadException) << cut;
    EXPECT_FALSE(Load(part)) << cut;
  }
}

TEST_F(TgaLoader, PngAndBmpSignaturesAreDeclinedAtOnce) {
  // Byte 1 is 'P' or 'M': a colour-map type no TGA file has.
  Bytes png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  Bytes bmp = {'B', 'M', 0x36, 0, 0, 0, 0, 0};
  png.resize(64, 0);
  bmp.resize(64, 0);
  for (const Bytes& b : {png, bmp}) {
    Ref<TStream> s = Memory(b);
    // Byte 1 is the colour-map type, so a PNG or BMP signature is declined after reading the
    // 18-byte header.
    EXPECT_FALSE(TPixmapLoaderTGA().LoadPixmap(s));
    EXPECT_EQ(s->Pos(), 18);  // the header only
  }
}

}  // namespace
