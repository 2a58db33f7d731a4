// The FreeType font loader against DejaVu Sans and DejaVu Sans Mono (Debian's
// fonts-dejavu-core) and small BDF bitmap fonts written here. Expected
// metrics and bitmaps are read from FreeType directly, through a face of our
// own, not from the loader.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fonts/freetype_font.h"
#include "media/ram_stream.h"
#include "media/resources.h"
#include "tests/fonts/bdf_writer.h"
#include "tests/support/temp_dir.h"

namespace {

// Fixed system paths of the two test faces; the fixture's SetUp asserts that both exist before any
// test uses them.
const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// FreeType's own view of a face at a pixel size.
class RawFace {
 public:
  // Each RawFace starts its own FreeType library, so the expected values share no state with the
  // loader. If the face opens but the pixel size cannot be set, the face is released and nulled. A
  // null face() therefore covers both failures, and callers assert on it first.
  RawFace(const std::string& path, int pixels) {
    FT_Init_FreeType(&library_);
    if (FT_New_Face(library_, path.c_str(), 0, &face_) == 0 &&
        FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixels)) != 0) {
      FT_Done_Face(face_);
      face_ = nullptr;
    }
  }
  // The face is released before the library that owns it.
  ~RawFace() {
    if (face_) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FT_Face face() const { return face_; }
  // FreeType size metrics are 26.6 fixed point, and >> 6 keeps the whole pixels: a height of 1152
  // gives 18.
  int Height() const { return int(face_->size->metrics.height >> 6); }
  int Ascender() const { return int(face_->size->metrics.ascender >> 6); }
  // Renders the character's glyph into the face's slot.
  FT_GlyphSlot Render(int c) const {
    // Every load writes into the same slot, so the returned slot's contents change on the next
    // Render; callers read what they need before rendering again.
    EXPECT_EQ(FT_Load_Char(face_, FT_ULong(c), FT_LOAD_RENDER), 0) << c;
    return face_->glyph;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<unsigned char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class FreeTypeFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    InitFreeTypeFontLoader();
    ASSERT_TRUE(std::filesystem::exists(kSans) && std::filesystem::exists(kMono))
        << "DejaVu fonts missing: tools/deps.sh installs fonts-dejavu-core";
  }
  // Goes to TFreeTypeFont::Load directly rather than through the loader registry, so tests can
  // inspect the font's fields.
  static Ref<TFreeTypeFont> Open(const std::string& url, int size, int style = 0) {
    return TFreeTypeFont::Load(url, size, style);
  }
  // Maps the character to a glyph index, loads the glyph and downcasts it. The local Ref is
  // dropped on return. The pointer stays usable because the font keeps each glyph it made, as the
  // caching test below checks.
  static TFreeTypeGlyph* Glyph(TFont* font, int c) {
    const int index = font->CharToGlyph(c);
    EXPECT_GE(index, 0) << c;
    Ref<TGlyph> glyph = font->LoadGlyph(index);
    return static_cast<TFreeTypeGlyph*>(glyph.get());
  }
};

// Only the FreeType loader is registered, with no successor in the chain. An empty string, a null
// location and even a stream holding a valid font all give null, so only string locations are
// opened. The style bits come back exactly as requested.
TEST_F(FreeTypeFonts, RegistryGivesNullForEmptyAndNonStringLocations) {
  InitFreeTypeFontLoader();  // a second start changes nothing
  ASSERT_NE(dynamic_cast<TFreeTypeFontLoader*>(FontLoaders()), nullptr);
  EXPECT_EQ(FontLoaders()->_succ, nullptr);
  EXPECT_EQ(LoadFont("", 12, 0), nullptr);
  EXPECT_EQ(LoadFont(nullptr, 12, 0), nullptr);
  const std::vector<unsigned char> bytes = FileBytes(kSans);
  Ref<TStream> stream = CreateRamStream(bytes.data(), int(bytes.size()));
  EXPECT_EQ(LoadFont(stream, 12, 0), nullptr);
  Ref<TFont> font = LoadFont(kSans, 12, FONT_SMOOTH | 1);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->Style(), FONT_SMOOTH | 1);
}

// Height, advances, placement and coverage of a few letters at a few sizes,
// for both faces, as FreeType itself gives them.
TEST_F(FreeTypeFonts, MetricsAndGlyphsMatchFreeTypesOwn) {
  for (const std::string& path : {kSans, kMono}) {
    for (int size : {8, 12, 16, 31}) {
      SCOPED_TRACE(path + " at " + std::to_string(size));
      RawFace raw(path, size);
      ASSERT_TRUE(raw.face());
      Ref<TFreeTypeFont> font = Open(path, size);
      ASSERT_TRUE(font);
      EXPECT_EQ(font->Height(), raw.Height());
      EXPECT_EQ(font->_ascend, raw.Ascender());
      // The descender is negative in FreeType and is kept with its sign; the next line checks that
      // it stays below zero.
      EXPECT_EQ(font->_descend, int(raw.face()->size->metrics.descender >> 6));
      EXPECT_LT(font->_descend, 0);
      EXPECT_EQ(font->CountGlyphs(), int(raw.face()->num_glyphs));
      for (int c : {'A', 'g', 'i', 'M', '@'}) {
        // Loader indices are FreeType's minus one, so FreeType's missing-glyph index 0 becomes -1.
        EXPECT_EQ(font->CharToGlyph(c), int(FT_Get_Char_Index(raw.face(), FT_ULong(c))) - 1);
        TFreeTypeGlyph* glyph = Glyph(font, c);
        ASSERT_NE(glyph, nullptr);
        const FT_GlyphSlot slot = raw.Render(c);
        EXPECT_EQ(glyph->Advance(), float(slot->advance.x >> 6)) << char(c);
        int x, y, w, h;
        glyph->GetRect(x, y, w, h);
        EXPECT_EQ(x, slot->bitmap_left) << char(c);
        // The loader's y is measured down from the top of the line: with an ascender of 15 and a
        // bitmap_top of 11, y is 4.
        EXPECT_EQ(y, raw.Ascender() - slot->bitmap_top) << char(c);
        ASSERT_EQ(w, int(slot->bitmap.width)) << char(c);
        ASSERT_EQ(h, int(slot->bitmap.rows)) << char(c);
        // The pixels must be an 8-bit alpha pixmap of the glyph's size. Rows of FreeType's buffer
        // are stepped by pitch, which may exceed the width.
        auto* pixmap = dynamic_cast<TPixmap*>(glyph->Pixels());
        ASSERT_NE(pixmap, nullptr);
        EXPECT_EQ(pixmap->format, PF_A8);
        ASSERT_EQ(pixmap->width, w);
        ASSERT_EQ(pixmap->height, h);
        for (int row = 0; row < h; ++row)
          for (int col = 0; col < w; ++col)
            ASSERT_EQ(*pixmap->PixelPtr(col, row), slot->bitmap.buffer[row * slot->bitmap.pitch + col])
                << char(c) << " at " << col << "," << row;
      }
      // In the monospaced face a narrow and a wide letter must advance equally.
      if (path == kMono) {
        EXPECT_EQ(Glyph(font, 'i')->Advance(), Glyph(font, 'M')->Advance());
      }
    }
  }
}

// Each character is first confirmed absent from the face, so a -1 from the loader means a missing
// glyph rather than a failed lookup. Negative codes, INT_MIN included, give -1 too.
TEST_F(FreeTypeFonts, CharactersTheFaceLacksGiveMinusOne) {
  Ref<TFreeTypeFont> font = Open(kSans, 12);
  ASSERT_TRUE(font);
  RawFace raw(kSans, 12);
  for (int c : {0x4E2D, 0xE000, 0x10FFFF}) {
    ASSERT_EQ(FT_Get_Char_Index(raw.face(), FT_ULong(c)), 0u) << "the face was expected to lack " << c;
    EXPECT_EQ(font->CharToGlyph(c), -1) << c;
  }
  EXPECT_EQ(font->CharToGlyph(-1), -1);
  EXPECT_EQ(font->CharToGlyph(INT_MIN), -1);
}

// In both styles a space has no pixmap and zero width, only a positive advance. The smooth style's
// border is not added where there are no pixels.
TEST_F(FreeTypeFonts, SpaceHasAnAdvanceAndNoPixels) {
  RawFace raw(kSans, 16);
  for (int style : {0, FONT_SMOOTH}) {
    Ref<TFreeTypeFont> font = Open(kSans, 16, style);
    ASSERT_TRUE(font);
    TFreeTypeGlyph* space = Glyph(font, ' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->Pixels(), nullptr);
    EXPECT_EQ(space->Advance(), float(raw.Render(' ')->advance.x >> 6));
    EXPECT_GT(space->Advance(), 0);
    int x, y, w, h;
    space->GetRect(x, y, w, h);
    EXPECT_EQ(w, 0);
  }
}

// A smooth glyph is the plain glyph moved one pixel left and up and grown by two in each
// direction, with a zero border around unchanged coverage. A plain 10 x 12 glyph at x 0 becomes 12
// x 14 at x -1.
TEST_F(FreeTypeFonts, SmoothStyleAddsATransparentPixelOnEverySide) {
  Ref<TFreeTypeFont> plain = Open(kSans, 16, 0), smooth = Open(kSans, 16, FONT_SMOOTH);
  ASSERT_TRUE(plain && smooth);
  for (int c : {'A', 'j', '.'}) {
    TFreeTypeGlyph* a = Glyph(plain, c);
    TFreeTypeGlyph* b = Glyph(smooth, c);
    ASSERT_TRUE(a && b && a->_pixmap && b->_pixmap);
    EXPECT_EQ(b->_x, a->_x - 1);
    EXPECT_EQ(b->_y, a->_y - 1);
    EXPECT_EQ(b->_w, a->_w + 2);
    EXPECT_EQ(b->_h, a->_h + 2);
    EXPECT_EQ(b->Advance(), a->Advance());
    ASSERT_EQ(b->_pixmap->width, b->_w);
    ASSERT_EQ(b->_pixmap->height, b->_h);
    for (int y = 0; y < b->_h; ++y)
      for (int x = 0; x < b->_w; ++x) {
        const bool border = x == 0 || y == 0 || x == b->_w - 1 || y == b->_h - 1;
        const int expected = border ? 0 : *a->_pixmap->PixelPtr(x - 1, y - 1);
        ASSERT_EQ(*b->_pixmap->PixelPtr(x, y), expected) << char(c) << " at " << x << "," << y;
      }
  }
}

// Loading the same index twice returns the same glyph and the same pixels. Indices below 0, or at
// or past CountGlyphs, give null.
TEST_F(FreeTypeFonts, EachGlyphIsMadeOnceAndIndexesOutsideTheFontGiveNull) {
  Ref<TFreeTypeFont> font = Open(kMono, 12);
  ASSERT_TRUE(font);
  const int a = font->CharToGlyph('A');
  Ref<TGlyph> first = font->LoadGlyph(a);
  ASSERT_TRUE(first);
  EXPECT_EQ(font->LoadGlyph(a).get(), first.get());
  EXPECT_EQ(first->Pixels(), font->LoadGlyph(a)->Pixels());
  const int n = font->CountGlyphs();
  for (int index : {-1, INT_MIN, n, n + 1, INT_MAX}) EXPECT_EQ(font->LoadGlyph(index), nullptr) << index;
  // The last index names a glyph past FreeType's last: an empty glyph.
  Ref<TGlyph> last = font->LoadGlyph(n - 1);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->Pixels(), nullptr);
  EXPECT_EQ(last->Advance(), 0);
}

// A memory face keeps its own copy of the bytes: the registered resource may
// change afterwards without the font noticing.
TEST_F(FreeTypeFonts, StreamLocationsAreReadIntoABufferTheFontKeeps) {
  // Registered resources are read in place: the bytes outlive the test.
  static std::vector<unsigned char> bytes = FileBytes(kSans);
  // A registered resource is opened with the "incbin::" prefix on its name.
  RegisterResource("ft-test-sans.ttf", bytes.data(), int(bytes.size()));
  Ref<TFreeTypeFont> from_memory = Open("incbin::ft-test-sans.ttf", 14);
  Ref<TFreeTypeFont> from_file = Open(kSans, 14);
  ASSERT_TRUE(from_memory && from_file);
  // _buf_size holds the size of the copy a memory font keeps, and is 0 for a font opened from a
  // file.
  EXPECT_EQ(from_memory->_buf_size, int(bytes.size()));
  EXPECT_EQ(from_file->_buf_size, 0);
  // The registered bytes are overwritten before any glyph is loaded. The memory font must still
  // draw like the file font, which shows it reads only its own copy.
  std::fill(bytes.begin(), bytes.end(), 0xA5);
  EXPECT_EQ(from_memory->Height(), from_file->Height());
  for (int c : {'Q', 'w'}) {
    TFreeTypeGlyph* m = Glyph(from_memory, c);
    TFreeTypeGlyph* f = Glyph(from_file, c);
    ASSERT_TRUE(m && f && m->_pixmap && f->_pixmap);
    EXPECT_EQ(m->_w, f->_w);
    EXPECT_EQ(m->_h, f->_h);
    EXPECT_EQ(m->_y, f->_y);
    for (int y = 0; y < m->_h; ++y)
      for (int x = 0; x < m->_w; ++x) ASSERT_EQ(*m->_pixmap->PixelPtr(x, y), *f->_pixmap->PixelPtr(x, y));
  }
  // A location whose "::" opens the string is a file path.
  EXPECT_EQ(Open("::ft-test-sans.ttf", 14), nullptr);
}

// Every failure gives null; none of them raises.
TEST_F(FreeTypeFonts, BadLocationsFilesAndSizesGiveNull) {
  // The resources are registered in place, so their bytes are static and outlive the test. The
  // files cover a non-font, a font cut to 2000 bytes and an empty file. Each of these also has a
  // resource counterpart.
  TempDir dir;
  static const std::vector<unsigned char> sans = FileBytes(kSans);
  std::ofstream(dir.File("garbage.ttf"), std::ios::binary) << std::string(4096, '\x7F');
  std::ofstream(dir.File("cut.ttf"), std::ios::binary)
      .write(reinterpret_cast<const char*>(sans.data()), 2000);
  std::ofstream(dir.File("empty.ttf"), std::ios::binary);
  static const std::string garbage(300, 'x');
  RegisterResource("ft-test-garbage", garbage.data(), int(garbage.size()));
  RegisterResource("ft-test-cut", sans.data(), 2000);
  RegisterResource("ft-test-empty", sans.data(), 0);
  RegisterResource("ft-test-sans", sans.data(), int(sans.size()));
  struct Case {
    std::string url;
    int size;
  };
  // Missing, folder, corrupt, truncated and empty sources, both as files and as resources. Also a
  // resource that does not exist, an unknown protocol, sizes of zero or below, and a valid path
  // followed by an embedded NUL.
  const Case cases[] = {
      {dir.File("missing.ttf"), 12},
      {dir.path().string(), 12},  // a folder
      {dir.File("garbage.ttf"), 12},
      {dir.File("cut.ttf"), 12},
      {dir.File("empty.ttf"), 12},
      {"incbin::ft-test-missing", 12},  // cannot be opened at all
      {"nosuchprotocol::x", 12},
      {"incbin::ft-test-garbage", 12},
      {"incbin::ft-test-cut", 12},
      {"incbin::ft-test-empty", 12},
      {kSans, 0},
      {kSans, -1},
      {kSans, INT_MIN},
      {"incbin::ft-test-sans", -12},
      {kSans + std::string(1, '\0') + "x", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url + " at " + std::to_string(c.size));
    Ref<TFont> font;
    // A failure must come back as null without an exception escaping LoadFont.
    EXPECT_NO_THROW(font = LoadFont(c.url, c.size, 0));
    EXPECT_EQ(font, nullptr);
  }
  // Size 1 from the same resource loads, so the -12 case failed because of its size alone.
  EXPECT_TRUE(LoadFont("incbin::ft-test-sans", 1, 0));
}

// A corrupt scale can make glyphs hundreds of ems wide, with bitmaps of up to
// gigabytes: a glyph wider or taller than sixteen ems (and a margin) is
// refused before it is rendered, like one that fails to load.
TEST_F(FreeTypeFonts, GlyphsFarLargerThanTheEmAreRefused) {
  // Walks the sfnt table directory. The table count is big-endian in bytes 4 and 5, and the
  // 16-byte records start at offset 12. Each record has its tag in the first four bytes and its
  // table offset in bytes 8 to 11. unitsPerEm lies 18 bytes into 'head'. Dropping the em from 2048
  // to 16 makes every outline 128 times larger.
  static std::vector<unsigned char> bytes = FileBytes(kSans);
  bool patched = false;
  for (unsigned i = 0, n = unsigned(bytes[4] << 8 | bytes[5]); i < n; ++i) {
    const unsigned char* record = &bytes[12 + 16 * i];
    if (std::string(record, record + 4) != "head") continue;
    const size_t head =
        size_t(record[8]) << 24 | size_t(record[9]) << 16 | size_t(record[10]) << 8 | record[11];
    bytes[head + 18] = 0, bytes[head + 19] = 16;  // 16 units per em instead of 2048
    patched = true;
  }
  // Fails here if no 'head' table was found, since the test would otherwise measure an unpatched
  // font.
  ASSERT_TRUE(patched);
  RegisterResource("ft-test-tiny-em.ttf", bytes.data(), int(bytes.size()));
  Ref<TFreeTypeFont> font = Open("incbin::ft-test-tiny-em.ttf", 8);
  ASSERT_TRUE(font);
  TFreeTypeGlyph* a = Glyph(font, 'W');
  ASSERT_NE(a, nullptr);
  // A refused glyph looks like a failed load: no pixels and an advance of 0.
  EXPECT_EQ(a->Pixels(), nullptr);
  EXPECT_EQ(a->Advance(), 0);
  // Sound glyphs of the same face at the same size are drawn.
  EXPECT_TRUE(Glyph(Open(kSans, 8), 'W')->Pixels());
}

// A bitmap face takes its largest size not above the request; its one-bit
// glyphs become 0 and 255.
TEST_F(FreeTypeFonts, BitmapFacesTakeTheLargestSizeNotAboveTheRequest) {
  // The BDF has a single 10-pixel strike; the RawFace at 10 gives the expected height and
  // ascender.
  TempDir dir;
  const BdfLayout layout = SampleBdf(10);
  const std::string path = dir.File("sample.bdf");
  std::ofstream(path, std::ios::binary) << MakeBdf(layout);
  RawFace raw(path, 10);
  ASSERT_TRUE(raw.face());
  // Every request of 10 or more, up to INT_MAX, selects the one 10-pixel strike, and y_ppem stays
  // 10.
  for (int size : {10, 12, 300, INT_MAX}) {
    Ref<TFreeTypeFont> font = Open(path, size);
    ASSERT_TRUE(font) << size;
    EXPECT_EQ(font->Height(), raw.Height()) << size;
    EXPECT_EQ(font->_face.size->metrics.y_ppem, 10) << size;
  }
  // Below 10 no strike fits, so the font is refused.
  EXPECT_EQ(Open(path, 9), nullptr);
  EXPECT_EQ(Open(path, 1), nullptr);

  Ref<TFreeTypeFont> font = Open(path, 11);
  ASSERT_TRUE(font);
  for (const BdfGlyph& g : layout.glyphs) {
    SCOPED_TRACE(char(g.code));
    TFreeTypeGlyph* glyph = Glyph(font, g.code);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->Advance(), float(g.advance));
    if (g.rows.empty()) {
      EXPECT_EQ(glyph->Pixels(), nullptr);
      continue;
    }
    const int w = int(g.rows[0].size()), h = int(g.rows.size());
    EXPECT_EQ(glyph->_x, g.x_offset);
    // The bitmap's top lies y_offset + h above the baseline. 'A' has offset 0 and 7 rows, so y is
    // the ascender minus 7. The bar '=' has offset -1 and 3 rows, so y is the ascender minus 2.
    EXPECT_EQ(glyph->_y, raw.Ascender() - (g.y_offset + h));
    ASSERT_EQ(glyph->_w, w);
    ASSERT_EQ(glyph->_h, h);
    ASSERT_TRUE(glyph->_pixmap);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(*glyph->_pixmap->PixelPtr(x, y), g.rows[size_t(y)][size_t(x)] == '#' ? 255 : 0)
            << x << "," << y;
  }
}

}  // namespace
