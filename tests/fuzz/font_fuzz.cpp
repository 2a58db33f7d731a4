// Font loading: the input is a font file, read through a stream location
// ("fuzz::input", a factory of this target's own over the input bytes) as the
// FreeType loader reads any memory face, opened at a size taken from the input's
// length, and every glyph of the first hundred and of the printable ASCII
// characters rasterised plain and with the smooth border. Each glyph's
// rectangle must describe its pixmap.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fonts/freetype_font.h"
#include "media/ram_stream.h"
#include "media/stream_factory.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

const uint8_t* input_data = nullptr;
size_t input_size = 0;

class InputFactory : public TStreamFactory {
 public:
  Ref<TStream> CreateStream(const StreamLocation&, const std::string& proto, const std::string&, int readable,
                            int writeable) override {
    if (proto != "fuzz" || !readable || writeable) return nullptr;
    return CreateRamStream(input_data, int(input_size));
  }
};

void CheckGlyph(TFont* font, int index, bool smooth) {
  Ref<TGlyph> glyph = font->LoadGlyph(index);
  if (index < 0 || index >= font->CountGlyphs()) {
    FUZZ_CHECK(!glyph);
    return;
  }
  FUZZ_CHECK(glyph);
  FUZZ_CHECK(font->LoadGlyph(index).get() == glyph.get());
  int x, y, w, h;
  glyph->GetRect(x, y, w, h);
  auto* pixmap = static_cast<TPixmap*>(glyph->Pixels());
  if (!pixmap) return;
  FUZZ_CHECK(pixmap->format == PF_A8 && pixmap->width == w && pixmap->height == h && w > 0);
  if (!smooth) return;
  FUZZ_CHECK(w >= 3 && h >= 2);
  for (int i = 0; i < w; ++i) FUZZ_CHECK(*pixmap->PixelPtr(i, 0) == 0 && *pixmap->PixelPtr(i, h - 1) == 0);
  for (int j = 0; j < h; ++j) FUZZ_CHECK(*pixmap->PixelPtr(0, j) == 0 && *pixmap->PixelPtr(w - 1, j) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    InitFreeTypeFontLoader();
    new InputFactory;  // joins the factory chain for the rest of the run
    return true;
  }();
  (void)started;
  if (size > size_t(1) << 24) return 0;
  input_data = data;
  input_size = size;
  const int pixels = 6 + int(size % 23);
  for (int style : {0, FONT_SMOOTH}) {
    Ref<TFont> font = LoadFont("fuzz::input", pixels, style);
    if (!font) return 0;
    FUZZ_CHECK(font->Style() == style);
    for (int index = -1; index <= 100; ++index) CheckGlyph(font, index, style != 0);
    for (int c = 32; c < 127; ++c) {
      const int index = font->CharToGlyph(c);
      FUZZ_CHECK(index >= -1);
      if (index >= 0) CheckGlyph(font, index, style != 0);
    }
    CheckGlyph(font, font->CountGlyphs(), false);
  }
  return 0;
}
