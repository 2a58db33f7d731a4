/*
 * Draws text with one TImage per glyph. A font either wraps a loaded TFont, whose glyphs become
 * images on first use and are also packed onto shared sheets, or is the built-in font of 96 glyphs
 * of 8x16 pixels, rasterised from a registered resource. Text is turned into UTF-16 units, and
 * each unit is mapped to a glyph index. Glyph advances move the pen along the (ix, jx) direction.
 */
#include "graphics/image_font.h"

#include <algorithm>

#include "assets/builtin_fonts.h"
#include "core/text.h"
#include "media/resources.h"

namespace {

constexpr int kGlyphs = 96;
constexpr int kCellWidth = 8, kCellHeight = 16;
// One byte per glyph per row: 16 * 96 = 1536 bytes.
constexpr int kFontBytes = kCellHeight * kGlyphs;
// On the shared sheet each glyph is followed by a copy of its own last column, so glyphs sit 9
// pixels apart.
constexpr int kSheetCell = kCellWidth + 1;

// Glyph n in columns n*8 ... n*8+7: opaque white where its bit is set,
// transparent black elsewhere (also everywhere when the resource is missing).
Ref<TPixmap> RasteriseBuiltInFont() {
  Ref<TPixmap> pixmap = CreatePixmap(kGlyphs * kCellWidth, kCellHeight, PF_RGBA8888, 4);
  pixmap->ClearPixels(0);
  const unsigned char* font = ResourceData("kelvofont.bin");
  // A missing or short resource yields a blank sheet and is never read past its end.
  if (!font || ResourceLength("kelvofont.bin") < kFontBytes) return pixmap;
  for (int r = 0; r < kCellHeight; ++r) {
    for (int n = 0; n < kGlyphs; ++n) {
      // Rows are stored across all glyphs, and bit b is column b. Example: byte 3 * 96 + 1 = 289
      // holds row 3 of glyph 1, and its bit 2 sets pixel (10, 3).
      const unsigned char bits = font[r * kGlyphs + n];
      for (int b = 0; b < 8; ++b)
        if (bits & (1 << b)) pixmap->WritePixel(n * kCellWidth + b, r, int(0xFFFFFFFFu));
    }
  }
  return pixmap;
}

}  // namespace

void RegisterKelvoFont() {
  const EmbeddedFile font = KelvoFontFile();
  RegisterResource(font.name, font.data, int(font.size));
}

std::u16string Utf16Units(const std::string& text) {
  std::u16string units;
  units.reserve(text.size());
  for (char32_t c : Utf8ToCodepoints(text)) {
    // Code points above the BMP become surrogate pairs. Example: U+1F600 gives 0xF600, then 0xD83D
    // and 0xDE00.
    if (c < 0x10000) {
      units.push_back(char16_t(c));
    } else {
      c -= 0x10000;
      units.push_back(char16_t(0xD800 + (c >> 10)));
      units.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    }
  }
  return units;
}

int TImageFont::Style() { return _src_font ? _src_font->Style() : 0; }
int TImageFont::Height() { return _src_font ? _src_font->Height() : kCellHeight; }
int TImageFont::CountGlyphs() { return int(_glyphs.size()); }

int TImageFont::CharToGlyph(int c) {
  if (_src_font) return _src_font->CharToGlyph(c);
  // Built-in mapping: codes 32 to 127 give glyphs 0 to 95, and any other code gives -1.
  return c >= 32 && c < 128 ? c - 32 : -1;
}

TImageGlyph* TImageFont::LoadGlyph(int index) {
  if (index < 0 || index >= CountGlyphs()) return nullptr;
  Ref<TImageGlyph>& slot = _glyphs[size_t(index)];
  // The slot is filled before the source glyph loads. A glyph that fails stays blank, with advance
  // 0, and is not retried.
  if (slot || !_src_font) return slot.get();
  slot = new TImageGlyph();
  Ref<TGlyph> src = _src_font->LoadGlyph(index);
  if (!src) return slot.get();
  slot->_advance = src->Advance();
  src->GetRect(slot->_x, slot->_y, slot->_w, slot->_h);
  if (auto* pixmap = dynamic_cast<TPixmap*>(src->Pixels())) {
    slot->_image = TImage::Load(pixmap->Copy(), _imageFlags, 0, 0, 0);
    if (slot->_image) {
      // Sheets are made on the first glyph that has a pixmap, sized from the font height.
      if (!_sheets) _sheets = std::make_unique<TGlyphSheets>(TGlyphSheets::SideFor(Height()), _imageFlags);
      const TGlyphSheets::Place place = _sheets->Add(pixmap);
      slot->_sheet = place.page;
      slot->_sheet_x = place.x, slot->_sheet_y = place.y;
    }
  }
  return slot.get();
}

void TImageFont::Draw(const std::string& text, float x, float y, float ix, float iy, float jx, float jy) {
  // Every glyph is made (and copied onto the sheets) before any is drawn, so
  // that a sheet receiving new glyphs is uploaded once, not once per glyph.
  thread_local std::vector<TImageGlyph*> glyphs;
  glyphs.clear();
  for (char16_t c : Utf16Units(text)) {
    const int n = CharToGlyph(int(c));
    // Units with no glyph are skipped and do not advance the pen.
    if (n >= 0) glyphs.push_back(LoadGlyph(n));
  }
  for (TImageGlyph* glyph : glyphs) {
    if (!glyph) continue;
    if (TImage* image = glyph->_image.get()) {
      const float gx = float(glyph->_x), gy = float(glyph->_y);
      const float w = float(image->width), h = float(image->height);
      // The glyph offset goes through the matrix. Example: with ix = jy = 2, the offset (1, 3)
      // lands at (x + 2, y + 6).
      const float tx = x + gx * ix + gy * iy, ty = y + gx * jx + gy * jy;
      // When the sheet has no GPU frame, the glyph's own image is drawn instead.
      TImageFrame* sheet = _share_textures && glyph->_sheet ? glyph->_sheet->Frame(0) : nullptr;
      if (sheet)
        sheet->Draw(0, 0, w, h, tx, ty, float(glyph->_sheet_x), float(glyph->_sheet_y), w, h);
      else if (TImageFrame* frame = image->Frame(0))
        frame->Draw(0, 0, w, h, tx, ty, 0, 0, w, h);
    }
    x += glyph->_advance * ix;
    y += glyph->_advance * jx;
  }
}

Ref<TImageFont> TImageFont::Load(const StreamLocation& url, int size, int style) {
  Ref<TFont> source = LoadFont(url, size, style);
  if (!source) return nullptr;
  Ref<TImageFont> font(new TImageFont());
  font->_src_font = source;
  font->_glyphs.resize(size_t(std::max(0, source->CountGlyphs())));
  // Smooth fonts get filtered, mipmapped glyph images.
  font->_imageFlags = (style & FONT_SMOOTH) ? IMAGE_FILTERED | IMAGE_MIPMAPPED : 0;
  return font;
}

Ref<TImageFont> TImageFont::CreateDefault() {
  Ref<TPixmap> sheet = RasteriseBuiltInFont();
  Ref<TImageFont> font(new TImageFont());
  font->_glyphs.resize(kGlyphs);
  for (int n = 0; n < kGlyphs; ++n) {
    Ref<TImageGlyph> glyph(new TImageGlyph());
    glyph->_advance = kCellWidth;
    glyph->_w = kCellWidth;
    glyph->_h = kCellHeight;
    glyph->_image =
        TImage::Load(sheet->Window(n * kCellWidth, 0, kCellWidth, kCellHeight)->Copy(), 0, 0, 0, 0);
    font->_glyphs[size_t(n)] = glyph;
  }
  Ref<TPixmap> spaced = CreatePixmap(kGlyphs * kSheetCell, kCellHeight, PF_RGBA8888, 4);
  for (int n = 0; n < kGlyphs; ++n) {
    // For glyph 2 the cell goes to columns 18 to 25, and column 23 is copied again to column 26.
    spaced->Paste(sheet->Window(n * kCellWidth, 0, kCellWidth, kCellHeight), n * kSheetCell, 0);
    spaced->Paste(sheet->Window(n * kCellWidth + kCellWidth - 1, 0, 1, kCellHeight),
                  n * kSheetCell + kCellWidth, 0);
  }
  Ref<TImage> shared = TImage::Load(spaced, 0, 0, 0, 0);
  for (int n = 0; n < kGlyphs; ++n) {
    font->_glyphs[size_t(n)]->_sheet = shared;
    font->_glyphs[size_t(n)]->_sheet_x = n * kSheetCell;
  }
  return font;
}

int TextWidthIn(TImageFont* font, const std::string& text) {
  int width = 0;
  for (char16_t c : Utf16Units(text)) {
    const int n = font->CharToGlyph(int(c));
    if (n < 0) continue;
    // The width is truncated after each glyph, so fractional parts are lost. Example: advances of
    // 2.5 and 2.5 give 2, then 4.
    if (TImageGlyph* glyph = font->LoadGlyph(n)) width = int(float(width) + glyph->Advance());
  }
  return width;
}
