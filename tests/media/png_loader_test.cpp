/*
 * Tests the PNG reader in two ways: directly through LoadPixmapPNG, and through LoadPixmap's chain
 * of registered readers. The PNG bytes come from the MakePng, PutChunk, IhdrBody and Deflate
 * helpers and are held in memory or written to a temporary directory. Each test expects one of
 * three outcomes: a pixmap with exact bytes, a null result, or a stream exception. Direct calls
 * can raise TStreamReadException on short data, while the chain turns that into a null result. The
 * fixture registers the readers before every test, because both Load and the file-name overloads
 * depend on that registry.
 */
#include "media/png_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "media/bmp_loader.h"
#include "media/ram_stream.h"
#include "media/resources.h"
#include "media/stream_exception.h"
#include "tests/media/bmp_writer.h"
#include "tests/media/png_writer.h"
#include "tests/support/temp_dir.h"

namespace {

// Registers the BMP reader and then the PNG reader, so the chain has a fallback when the PNG
// reader declines.
class PngLoader : public testing::Test {
 protected:
  void SetUp() override {
    InitBMPLoader();
    InitPNGLoader();
  }
};

// Reads the bytes in place from memory, with the length narrowed to int.
Ref<TStream> Memory(const PngBytes& bytes) { return CreateRamStream(bytes.data(), int(bytes.size())); }

// Through the whole reader chain, from memory.
Ref<TPixmap> Load(const PngBytes& bytes) { return LoadPixmap(Memory(bytes)); }

// Returns the packed pixel as unsigned. The interlace test shows the layout: alpha in the top
// byte, then red, green and blue.
uint32_t At(const TPixmap* p, int x, int y) { return uint32_t(p->ReadPixel(x, y)); }

// Copies only width times the bytes per pixel and leaves out any padding up to pitch, so an
// expected row never has to include that padding.
std::vector<uint8_t> Row(const TPixmap* p, int y) {
  const uint8_t* r = p->PixelPtr(0, y);
  return {r, r + p->width * BytesPerPixel[p->format]};
}

// Describes one decoding case: a label for failure messages, the PNG to build, the pixmap format
// expected, and the exact bytes of each row.
struct DepthCase {
  const char* what;
  PngSpec png;
  int format;
  std::vector<std::vector<uint8_t>> rows;  // expected pixmap bytes per row
};

// Every supported colour type and depth, with the pixels worked out by hand.
std::vector<DepthCase> DepthCases() {
  std::vector<DepthCase> cases;
  // Fills a PngSpec field by field. An empty plte or trns means the PNG gets no PLTE or tRNS
  // chunk.
  auto add = [&](const char* what, uint32_t w, uint32_t h, int depth, int type, std::vector<PngBytes> rows,
                 int format, std::vector<std::vector<uint8_t>> expected, PngBytes plte = {},
                 PngBytes trns = {}) {
    PngSpec s;
    s.width = w, s.height = h, s.depth = depth, s.colour_type = type, s.rows = std::move(rows);
    s.palette = std::move(plte), s.trns = std::move(trns);
    cases.push_back({what, s, format, std::move(expected)});
  };
  // Bits 1010000011: samples expand to 0 or 255.
  add("1-bit grey", 10, 1, 1, 0, {{0xA0, 0xC0}}, 1, {{255, 0, 255, 0, 0, 0, 0, 0, 255, 255}});
  // 2-bit samples 0..3 scale by 85.
  add("2-bit grey", 4, 1, 2, 0, {{0x1B}}, 1, {{0, 85, 170, 255}});
  add("8-bit grey", 2, 2, 8, 0, {{7, 200}, {0, 255}}, 1, {{7, 200}, {0, 255}});
  // Only the high byte of each 16-bit sample survives: 0x1234 becomes 0x12 and 0xABCD becomes
  // 0xAB.
  add("16-bit grey", 2, 1, 16, 0, {{0x12, 0x34, 0xAB, 0xCD}}, 1, {{0x12, 0xAB}});
  add("8-bit RGB", 2, 2, 8, 2, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, 4,
      {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
  // Each channel keeps its high byte, so 0xA100, 0xB200 and 0xC3FF give A1, B2 and C3.
  add("16-bit RGB", 1, 1, 16, 2, {{0xA1, 0, 0xB2, 0, 0xC3, 0xFF}}, 4, {{0xA1, 0xB2, 0xC3}});
  add("8-bit RGBA", 2, 1, 8, 6, {{1, 2, 3, 4, 5, 6, 7, 8}}, 6, {{1, 2, 3, 4, 5, 6, 7, 8}});
  add("16-bit RGBA keeps high bytes", 1, 1, 16, 6, {{0x11, 0x99, 0x22, 0x99, 0x33, 0x99, 0x44, 0x99}}, 6,
      {{0x11, 0x22, 0x33, 0x44}});
  // The grey value is copied into all three colour bytes, followed by its alpha: grey 10 with
  // alpha 20 becomes 10, 10, 10, 20.
  add("grey with alpha", 2, 1, 8, 4, {{10, 20, 30, 40}}, 6, {{10, 10, 10, 20, 30, 30, 30, 40}});
  add("16-bit grey with alpha", 1, 1, 16, 4, {{0x50, 1, 0x60, 2}}, 6, {{0x50, 0x50, 0x50, 0x60}});
  add("2-bit palette", 3, 1, 2, 3, {{0x24}}, 4, {{10, 20, 30, 70, 80, 90, 40, 50, 60}},
      {10, 20, 30, 40, 50, 60, 70, 80, 90});  // 0x24: indices 0, 2, 1 (and 0 unused)
  // tRNS gives entries 0 and 1 alpha 0 and 128; entry 2 stays opaque.
  add("palette with transparency", 3, 1, 8, 3, {{0, 1, 2}}, 6, {{1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255}},
      {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 128});
  // Grey 8-bit with the transparent value 7.
  add("grey with transparency", 2, 1, 8, 0, {{7, 200}}, 6, {{7, 7, 7, 0, 200, 200, 200, 255}}, {}, {0, 7});
  return cases;
}

TEST_F(PngLoader, EveryDepthAndColourType) {
  for (const DepthCase& c : DepthCases()) {
    Ref<TPixmap> p = Load(MakePng(c.png));
    ASSERT_TRUE(p) << c.what;
    EXPECT_EQ(p->format, c.format) << c.what;
    EXPECT_EQ(p->width, int(c.png.width)) << c.what;
    EXPECT_EQ(p->height, int(c.png.height)) << c.what;
    // Every row must start on a 4-byte boundary, even for widths such as 10 at one byte per pixel.
    EXPECT_EQ(p->pitch % 4, 0) << c.what;
    for (size_t y = 0; y < c.rows.size(); ++y) EXPECT_EQ(Row(p, int(y)), c.rows[y]) << c.what << " row " << y;
  }
}

TEST_F(PngLoader, InterlacedPicturesComeOutWhole) {
  PngSpec s;
  s.width = 11;
  s.height = 9;
  s.colour_type = 2;
  // An 11 by 9 picture does not fill whole 8 by 8 interlace blocks, so some passes cover only part
  // of a block.
  s.interlaced = true;
  s.bytes_per_pixel = 3;
  PngBytes picture;
  for (uint32_t y = 0; y < s.height; ++y)
    for (uint32_t x = 0; x < s.width; ++x)
      picture.insert(picture.end(), {uint8_t(x * 10), uint8_t(y * 10), 77});
  // The whole picture sits in a single entry, row by row, at three bytes per pixel.
  s.rows = {picture};
  Ref<TPixmap> p = Load(MakePng(s));
  ASSERT_TRUE(p);
  // Pixel (3, 2), for example, should read 0xFF1E144D: opaque, red 30, green 20, blue 77.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 11; ++x)
      EXPECT_EQ(At(p, x, y), 0xFF00004Du | uint32_t(x * 10) << 16 | uint32_t(y * 10) << 8);
}

TEST_F(PngLoader, APngUnderABmpNameLoadsByContent) {
  PngSpec s;
  s.colour_type = 6;
  s.rows = {{9, 8, 7, 6}};
  const PngBytes png = MakePng(s);
  TempDir dir;
  // Writes PNG content under a .bmp name, so the reader has to be chosen by the bytes and not by
  // the extension.
  std::ofstream(dir.File("player1.bmp"), std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  Ref<TPixmap> p = LoadPixmap(dir.File("player1.bmp"));
  ASSERT_TRUE(p);
  // The RGBA bytes 9, 8, 7, 6 come back as alpha 6 in the top byte, then red 9, green 8, blue 7.
  EXPECT_EQ(At(p, 0, 0), 0x06090807u);
  // The static storage keeps the buffer alive for the rest of the program, beyond the end of this
  // test.
  static PngBytes embedded;
  embedded = png;
  RegisterResource("png-named.bmp", embedded.data(), int(embedded.size()));
  Ref<TPixmap> q = LoadPixmap("incbin::png-named.bmp");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->format, 6);
}

TEST_F(PngLoader, ABmpIsDeclinedAndTheStreamStaysUsable) {
  BmpSpec b;
  b.bits = 32;
  b.rows = {{1, 2, 3, 4}};
  const std::vector<uint8_t> bmp = MakeBmp(b);
  Ref<TStream> s = Memory(bmp);
  // A BMP does not start with the PNG signature, so the PNG reader returns null instead of
  // raising.
  EXPECT_FALSE(LoadPixmapPNG(s));
  EXPECT_EQ(s->Pos(), 8);  // still open: the caller rewinds and goes on
  EXPECT_EQ(s->Seek(0), 0);
  EXPECT_EQ(s->ReadByte(), 'B');
  // Goes through the chain, where format 5 is what a 32-bit BMP loads as.
  Ref<TPixmap> p = Load(bmp);  // the chain hands it to the BMP reader
  ASSERT_TRUE(p);
  EXPECT_EQ(p->format, 5);
}

TEST_F(PngLoader, ShortDataEndsWithTheStreamError) {
  // Only 5 of the 8 signature bytes are present, so reading the signature runs out of data.
  const PngBytes tiny(kPngSignature.begin(), kPngSignature.begin() + 5);
  EXPECT_THROW(LoadPixmapPNG(Memory(tiny)), TStreamReadException);
  PngSpec s;
  s.rows = {{1, 2, 3}};
  PngBytes cut = MakePng(s);
  // The IHDR chunk is 25 bytes: 4 for the length, 4 for the type, 13 for the body and 4 for the
  // CRC.
  cut.resize(8 + 25);  // signature and IHDR only
  EXPECT_THROW(LoadPixmapPNG(Memory(cut)), TStreamReadException);
  EXPECT_FALSE(Load(cut));  // which the chain counts as declining
}

TEST_F(PngLoader, CorruptDataGivesNull) {
  PngSpec s;
  s.width = 4;
  s.height = 4;
  s.colour_type = 2;
  for (int y = 0; y < 4; ++y) s.rows.push_back(PngBytes(12, uint8_t(y * 50)));
  const PngBytes good = MakePng(s);
  ASSERT_TRUE(Load(good));
  // The IHDR CRC starts at 8 + 8 + 13 = 29. IDAT follows IHDR directly, so its body, which begins
  // with the zlib header, starts at 8 + 25 + 8 = 41.
  const size_t ihdr_crc = 8 + 8 + 13, idat_data = 8 + 25 + 8;
  struct Case {
    const char* what;
    size_t at;
  };
  // The IEND chunk at the end is 12 bytes, so good.size() - 13 is the last byte of the IDAT CRC.
  // Offset 9 in the IHDR body is the colour type.
  const Case cases[] = {
      {"IHDR checksum", ihdr_crc},          {"IDAT zlib header", idat_data},
      {"IDAT deflate data", idat_data + 4}, {"IDAT checksum", good.size() - 12 - 1},
      {"IHDR colour type", 8 + 8 + 9},
  };
  for (const Case& c : cases) {
    PngBytes bad = good;
    // Each case damages one byte, flipping some of its bits, and leaves the length unchanged.
    bad[c.at] ^= 0x5A;
    EXPECT_FALSE(LoadPixmapPNG(Memory(bad))) << c.what;  // null, not an exception
  }
}

TEST_F(PngLoader, AbsurdSizesGiveNullBeforeAllocating) {
  struct Case {
    const char* what;
    uint32_t w, h;
    int type;
  };
  // 60000 × 60000 × 4 is about 14.4 GB. 0x80000000 exceeds the PNG dimension limit of 2^31 − 1.
  // 10^12 one-byte pixels exceed INT_MAX.
  const Case cases[] = {
      {"60000 x 60000 RGBA from a few bytes", 60000, 60000, 6},
      {"beyond the PNG limit", 0x80000000u, 1, 0},
      {"zero width", 0, 5, 0},
      {"more pixels than an int of bytes", 1000000, 1000000, 0},
  };
  for (const Case& c : cases) {
    PngBytes png = kPngSignature;
    PutChunk(png, "IHDR", IhdrBody(c.w, c.h, 8, c.type, false));
    // Only 64 zero bytes are supplied, so any allocation for the declared size would happen before
    // the data could fill it.
    PutChunk(png, "IDAT", Deflate(PngBytes(64, 0)));
    PutChunk(png, "IEND", {});
    EXPECT_FALSE(Load(png)) << c.what;
  }
}

// Chunks other than IHDR, PLTE, tRNS and the image data are read past without
// being looked at, whatever they hold; one that declares gigabytes gets no
// memory and, with the file ending inside it, the load gives null.
TEST_F(PngLoader, ChunksThatDoNotShapeThePixelsAreReadPastUnseen) {
  PngSpec s;
  s.width = 2;
  s.colour_type = 2;
  s.rows = {{10, 20, 30, 40, 50, 60}};
  // Builds the file as IHDR, then the extra chunks in the order given, then the real image data
  // and IEND. The pixels therefore depend only on IDAT.
  auto with = [&](const std::vector<std::pair<const char*, PngBytes>>& extra) {
    PngBytes png = kPngSignature;
    PutChunk(png, "IHDR", IhdrBody(s.width, s.height, 8, 2, false));
    for (const auto& [type, body] : extra) PutChunk(png, type, body);
    PutChunk(png, "IDAT", Deflate(RawData(s)));
    PutChunk(png, "IEND", {});
    return png;
  };
  const PngBytes text = {'T', 'i', 't', 'l', 'e', 0, 'x'};
  const PngBytes broken_zlib = {'n', 'a', 'm', 'e', 0, 0, 0xFF, 0xFF, 0xFF};
  const PngBytes palette_suggestion = {'p', 0, 8, 1, 2, 3, 4, 0, 1};
  // Several of these bodies would be invalid if a reader parsed them: the zlib streams are broken
  // and the private chunk is 3000 bytes. The load must still succeed.
  Ref<TPixmap> p = Load(with({{"gAMA", {0, 0, 0xB1, 0x8F}},
                              {"tEXt", text},
                              {"zTXt", broken_zlib},
                              {"iCCP", broken_zlib},
                              {"sPLT", palette_suggestion},
                              {"prVt", PngBytes(3000, 7)}}));
  ASSERT_TRUE(p);
  EXPECT_EQ(Row(p, 0), (std::vector<uint8_t>{10, 20, 30, 40, 50, 60}));

  PngBytes huge = kPngSignature;
  PutChunk(huge, "IHDR", IhdrBody(s.width, s.height, 8, 2, false));
  PutBe(huge, 0x5F64696Eu);  // 1.6 GB of sPLT
  // Only three body bytes follow the type, so the file ends inside the declared chunk.
  huge.insert(huge.end(), {'s', 'P', 'L', 'T', 'p', 0, 8});
  EXPECT_FALSE(Load(huge));
}

TEST_F(PngLoader, EveryTruncationGivesNull) {
  PngSpec s;
  s.width = 3;
  s.height = 2;
  s.colour_type = 3;
  s.depth = 8;
  // Two palette entries. The tRNS chunk gives entry 0 alpha 9 and leaves entry 1 opaque.
  s.palette = {1, 2, 3, 4, 5, 6};
  s.trns = {9};
  s.rows = {{0, 1, 0}, {1, 1, 0}};
  const PngBytes whole = MakePng(s);
  ASSERT_TRUE(Load(whole));
  // Every prefix is tried, from zero bytes up to a file missing only its last byte.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    EXPECT_FALSE(Load(PngBytes(whole.begin(), whole.begin() + long(cut)))) << "cut at " << cut;
  }
}

TEST_F(PngLoader, SavedPicturesReadBack) {
  TempDir dir;
  Ref<TPixmap> rgba = CreatePixmap(3, 2, PF_RGBA8888);
  // The factors 1 to 6 stay within 32 bits. The largest value is 0x10203040 × 6 = 0x60C12180.
  for (int i = 0; i < 6; ++i) rgba->WritePixel(i % 3, i / 3, int(0x10203040u * uint32_t(i + 1)));
  ASSERT_EQ(SavePixmapPNG(rgba, dir.File("a.png")), 1);
  Ref<TPixmap> back = LoadPixmapPNG(dir.File("a.png"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->format, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(At(back, i % 3, i / 3), 0x10203040u * uint32_t(i + 1));

  // A BGR pixmap has no alpha, so it is saved and read back as format 4.
  Ref<TPixmap> bgr = rgba->Convert(PF_BGR888);
  ASSERT_EQ(SavePixmapPNG(bgr, dir.File("b.png")), 1);
  Ref<TPixmap> rgb = LoadPixmapPNG(dir.File("b.png"));
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb->format, 4);
  // Pixel (2, 1) is pixel 5. It reads back as opaque 0xFF000000 with the colour bits 0xC12180.
  EXPECT_EQ(At(rgb, 2, 1), 0xFF000000u | (0x10203040u * 6 & 0xFFFFFF));

  // The call returns 0 for an incbin:: destination.
  EXPECT_EQ(SavePixmapPNG(rgba, "incbin::nowhere"), 0);
}

}  // namespace
