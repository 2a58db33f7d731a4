#include "media/tga_loader.h"

#include <algorithm>
#include <climits>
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

// B, G, R, A words to R, G, B, A with masks, which the compiler vectorises;
// an AVX2 build, chosen at load time where the processor has it, runs at the
// speed of a plain copy.
__attribute__((target_clones("avx2", "default"))) void SwapWords(const uint8_t* in, uint8_t* out, int count) {
  for (int i = 0; i < count; ++i, in += 4, out += 4) {
    uint32_t v;
    std::memcpy(&v, in, 4);
    v = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
    std::memcpy(out, &v, 4);
  }
}

// Stored pixels into the pixmap's format: 32-bit words as above, 24-bit
// B, G, R triples to R, G, B; 15- and 16-bit words go through 0xAARRGGBB
// values (in memory B, G, R, A: format 5) and the format converter.
void Emit(const uint8_t* in, int count, uint8_t* out, int psize, int format) {
  switch (psize) {
    case 32:
      SwapWords(in, out, count);
      break;
    case 24:
      for (int i = 0; i < count; ++i, in += 3, out += 3) {
        out[0] = in[2], out[1] = in[1], out[2] = in[0];
      }
      break;
    default:
      for (int done = 0; done < count;) {
        uint32_t words[128];
        const int n = std::min(count - done, 128);
        for (int i = 0; i < n; ++i, in += 2) {
          const uint32_t v = in[0] | uint32_t(in[1]) << 8;
          const uint32_t alpha = psize == 16 && (v & 0x8000) ? 0 : 255;
          words[i] = alpha << 24 | ((v >> 7) & 0xF8) << 16 | ((v >> 2) & 0xF8) << 8 | ((v << 3) & 0xF8);
        }
        ConvertPixels(words, PF_BGRA8888, out, format, n);
        out += size_t(n) * size_t(BytesPerPixel[format]);
        done += n;
      }
      break;
  }
}

// `count` copies of the pixel already at `out`.
void Repeat(uint8_t* out, int count, int bytes) {
  for (int i = 1; i < count; ++i) std::memcpy(out + size_t(i) * size_t(bytes), out, size_t(bytes));
}

// The stored pixels: read in place from a memory stream, else pulled from
// the stream in blocks. Reading ahead is harmless: LoadPixmap rewinds before
// each reader.
class Input {
 public:
  explicit Input(TStream& s, int64_t left) : s_(s) {
    if (left > 0 && left <= INT_MAX) in_place_ = ReadInPlace(&s, int(left));
    if (in_place_) end_ = size_t(left);
  }

  // `n` bytes, valid until the next Take.
  const uint8_t* Take(size_t n) {
    if (end_ - pos_ < n) {
      if (in_place_) throw TStreamReadException();
      Refill(n);
    }
    const uint8_t* p = (in_place_ ? in_place_ : buf_.data()) + pos_;
    pos_ += n;
    return p;
  }

 private:
  void Refill(size_t n) {
    if (buf_.size() < std::max<size_t>(n, kBlock)) buf_.resize(std::max<size_t>(n, kBlock));
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
    while (end_ < n) {
      const int got = s_.Read(buf_.data() + end_, int(buf_.size() - end_));
      if (got <= 0) throw TStreamReadException();
      end_ += size_t(got);
    }
  }

  static constexpr size_t kBlock = 16384;
  TStream& s_;
  const uint8_t* in_place_ = nullptr;
  std::vector<uint8_t> buf_;
  size_t pos_ = 0, end_ = 0;
};

// Rows as stored, each converted into its pixmap row.
void ReadPlain(Input& in, TPixmap* p, int psize) {
  const size_t row_bytes = size_t(p->width) * size_t((psize + 7) / 8);
  for (int y = p->height - 1; y >= 0; --y)
    Emit(in.Take(row_bytes), p->width, p->PixelPtr(0, y), psize, p->format);
}

// Packets of run-length data; a packet left unfinished at the end of a row
// goes on in the next. False when the last packet runs past the picture.
bool ReadPackets(Input& in, TPixmap* p, int psize) {
  const int bytes = (psize + 7) / 8, out_bytes = BytesPerPixel[p->format];
  int left = 0;  // pixels still to come from the current packet
  bool run = false;
  uint8_t run_pixel[4];  // a run's stored pixel (the input buffer moves on)
  for (int y = p->height - 1; y >= 0; --y) {
    uint8_t* out = p->PixelPtr(0, y);
    for (int x = 0; x < p->width;) {
      if (left == 0) {
        const int c = *in.Take(1);
        run = (c & 0x80) != 0;
        left = (c & 0x7F) + 1;
        if (run) std::memcpy(run_pixel, in.Take(size_t(bytes)), size_t(bytes));
      }
      const int n = std::min(left, p->width - x);
      uint8_t* at = out + size_t(x) * size_t(out_bytes);
      if (run) {
        Emit(run_pixel, 1, at, psize, p->format);
        Repeat(at, n, out_bytes);
      } else {
        Emit(in.Take(size_t(n) * size_t(bytes)), n, at, psize, p->format);
      }
      x += n;
      left -= n;
    }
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
  Input in(*s, left);
  if (h.imgtype == 2) {
    ReadPlain(in, pixmap, h.psize);
  } else if (!ReadPackets(in, pixmap, h.psize)) {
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
