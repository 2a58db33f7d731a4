#include "media/tga_loader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "media/endian_stream.h"
#include "media/media_module.h"
#include "media/stream_exception.h"

namespace {

constexpr int kMaxSide = 4096;
// A run-length packet covers at most 128 pixels.
constexpr int64_t kMaxPacketPixels = 128;

tgahdr ReadHeader(TStream& s) {
  uint8_t b[18];
  s.ReadBytes(b, 18);
  auto u16 = [&](int at) { return uint16_t(b[at] | b[at + 1] << 8); };
  return tgahdr{b[0], b[1],   b[2],    b[3],    b[4],    b[5],  b[6],
                b[7], u16(8), u16(10), u16(12), u16(14), b[16], b[17]};
}

bool Acceptable(const tgahdr& h) {
  const bool depth = h.psize == 15 || h.psize == 16 || h.psize == 24 || h.psize == 32;
  return h.colourmaptype == 0 && (h.imgtype == 2 || h.imgtype == 10) && depth && h.width >= 1 &&
         h.width <= kMaxSide && h.height >= 1 && h.height <= kMaxSide;
}

// Stored pixels to 0xAARRGGBB values (in memory B, G, R, A: format 5).
void Unpack(const uint8_t* in, uint32_t* out, int count, int psize) {
  switch (psize) {
    case 15:
    case 16:
      for (int i = 0; i < count; ++i, in += 2) {
        const uint32_t v = in[0] | uint32_t(in[1]) << 8;
        const uint32_t alpha = psize == 16 && (v & 0x8000) ? 0 : 255;
        out[i] = alpha << 24 | ((v >> 7) & 0xF8) << 16 | ((v >> 2) & 0xF8) << 8 | ((v << 3) & 0xF8);
      }
      break;
    case 24:
      for (int i = 0; i < count; ++i, in += 3)
        out[i] = 0xFF000000u | uint32_t(in[2]) << 16 | in[1] << 8 | in[0];
      break;
    default:
      std::memcpy(out, in, size_t(count) * 4);
      break;
  }
}

// B, G, R(, A) stored pixels become R, G, B(, A) where they lie. Whole
// 32-bit pixels are swapped with masks, which the compiler vectorises.
void SwapRedBlue(uint8_t* p, int count, int bytes) {
  if (bytes == 4) {
    for (int i = 0; i < count; ++i, p += 4) {
      uint32_t v;
      std::memcpy(&v, p, 4);
      v = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
      std::memcpy(p, &v, 4);
    }
    return;
  }
  for (int i = 0; i < count; ++i, p += bytes) std::swap(p[0], p[2]);
}

// Bytes pulled from the stream in blocks, for the run-length packets. Reading
// ahead is harmless: LoadPixmap rewinds before each reader.
class Input {
 public:
  explicit Input(TStream& s) : s_(s), buf_(16384) {}

  const uint8_t* Take(size_t n) {
    if (end_ - pos_ < n) Refill(n);
    const uint8_t* p = buf_.data() + pos_;
    pos_ += n;
    return p;
  }

 private:
  void Refill(size_t n) {
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
    while (end_ < n) {
      const int got = s_.Read(buf_.data() + end_, int(buf_.size() - end_));
      if (got <= 0) throw TStreamReadException();
      end_ += size_t(got);
    }
  }

  TStream& s_;
  std::vector<uint8_t> buf_;
  size_t pos_ = 0, end_ = 0;
};

// Rows as stored: 24- and 32-bit rows go straight into the pixmap and have
// their red and blue swapped there; 15- and 16-bit rows are unpacked.
void ReadPlain(TStream& s, TPixmap* p, int psize) {
  const int bytes = (psize + 7) / 8;
  std::vector<uint8_t> stored(psize <= 16 ? size_t(p->width) * 2 : 0);
  std::vector<uint32_t> row(psize <= 16 ? size_t(p->width) : 0);
  for (int y = p->height - 1; y >= 0; --y) {
    uint8_t* out = p->PixelPtr(0, y);
    if (psize <= 16) {
      s.ReadBytes(stored.data(), int(stored.size()));
      Unpack(stored.data(), row.data(), p->width, psize);
      ConvertPixels(row.data(), PF_BGRA8888, out, p->format, p->width);
    } else {
      s.ReadBytes(out, p->width * bytes);
      SwapRedBlue(out, p->width, bytes);
    }
  }
}

// Packets of run-length data; a packet left unfinished at the end of a row
// goes on in the next. False when the last packet runs past the picture.
bool ReadPackets(TStream& s, TPixmap* p, int psize) {
  const int bytes = (psize + 7) / 8;
  Input in(s);
  std::vector<uint32_t> row(size_t(p->width));
  int left = 0;  // pixels still to come from the current packet
  bool run = false;
  uint32_t value = 0;
  for (int y = p->height - 1; y >= 0; --y) {
    for (int x = 0; x < p->width;) {
      if (left == 0) {
        const int c = *in.Take(1);
        run = (c & 0x80) != 0;
        left = (c & 0x7F) + 1;
        if (run) Unpack(in.Take(size_t(bytes)), &value, 1, psize);
      }
      const int n = std::min(left, p->width - x);
      if (run) {
        std::fill_n(row.begin() + x, n, value);
      } else {
        Unpack(in.Take(size_t(n) * size_t(bytes)), row.data() + x, n, psize);
      }
      x += n;
      left -= n;
    }
    ConvertPixels(row.data(), PF_BGRA8888, p->PixelPtr(0, y), p->format, p->width);
  }
  return left == 0;
}

}  // namespace

Ref<TPixmap> TPixmapLoaderTGA::LoadPixmap(TStream* stream) {
  Ref<TStream> s = LittleEndianStream(stream);
  const tgahdr h = ReadHeader(*s);
  if (!Acceptable(h)) return nullptr;
  s->SkipBytes(h.idlen);

  // The smallest file that can hold the picture must fit in what is left:
  // every pixel stored, or one run packet per 128 pixels.
  const int bytes = (h.psize + 7) / 8;
  const int64_t pixels = int64_t(h.width) * h.height;
  const int64_t needed =
      h.imgtype == 2 ? pixels * bytes : (pixels + kMaxPacketPixels - 1) / kMaxPacketPixels * (1 + bytes);
  const int64_t left = StreamBytesLeft(s);
  if (left >= 0 ? needed > left : pixels * 4 > kMaxUnsizedPictureBytes) return nullptr;

  const int format = h.psize == 16 || h.psize == 32 ? PF_RGBA8888 : PF_RGB888;
  Ref<TPixmap> pixmap = CreatePixmap(h.width, h.height, format, 4);
  if (!pixmap) return nullptr;
  if (h.imgtype == 2) {
    ReadPlain(*s, pixmap, h.psize);
  } else if (!ReadPackets(*s, pixmap, h.psize)) {
    return nullptr;
  }
  return pixmap;
}

void InitTGALoader() {
  static bool done = false;
  if (done) return;
  done = true;
  InitMedia();
  new TPixmapLoaderTGA;
}
