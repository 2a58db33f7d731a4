// D1: decoding an 800 x 600 picture from memory through LoadPixmap, as PNG, as
// 32-bit BMP, as 32-bit TGA (uncompressed and run-length) and as JPEG (quality
// 90), against bare libpng (simplified API, reused buffer), bare libjpeg
// (memory source, reused buffer) and memcpy of the raw pixels in the same run;
// plus converting 800 x 600 BGRA to RGBA and resizing it to 1024 x 1024,
// against memcpy of the bytes they write.
// Every figure is the median of 20 repetitions; ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <png.h>
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "media/bmp_loader.h"
#include "media/jpeg_loader.h"
#include "media/pixmap_ops.h"
#include "media/png_loader.h"
#include "media/ram_stream.h"
#include "media/tga_loader.h"

namespace {

// Sizes shared by the picture generator, every encoder header, every check and every buffer, so
// changing them changes all the files and benchmarks together.
constexpr int kWidth = 800, kHeight = 600;

// The scenario's picture, RGBA, rows top to bottom.
std::vector<uint8_t> MakePicture() {
  // A fixed seed gives the same picture on every run, so file sizes and decode work stay
  // comparable between runs.
  uint64_t state = 12345;
  auto noise = [&] {
    // The state stays below 2^31, so u lies in [0, 1) and noise returns a whole number from -16 to
    // 15.
    state = (state * 1103515245 + 12345) % (uint64_t(1) << 31);
    const double u = double(state) / double(uint64_t(1) << 31);
    return int(u * 32) - 16;  // floor: u * 32 is never negative
  };
  std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Three draws per pixel in R, G, B order, so the picture depends on this loop order as well
      // as on the seed.
      const int nr = noise(), ng = noise(), nb = noise();
      uint8_t* p = &rgba[(size_t(y) * kWidth + x) * 4];
      // Red ramps from 0 at x = 0 to 255 at x = 799 before noise, green does the same over y, and
      // blue over x + y up to 1398. The clamp keeps noisy values in a byte: 250 + 15 becomes 255.
      p[0] = uint8_t(std::clamp(x * 255 / 799 + nr, 0, 255));
      p[1] = uint8_t(std::clamp(y * 255 / 599 + ng, 0, 255));
      p[2] = uint8_t(std::clamp((x + y) * 255 / 1398 + nb, 0, 255));
      p[3] = 255;
    }
  }
  return rgba;
}

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer this call only reports the size needed; the second call writes, and its
  // result is checked.
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  std::vector<uint8_t> png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr)) std::abort();
  // Trims the vector to the byte count the writing call reports.
  png.resize(size);
  return png;
}

// Appends v low byte first: Put(out, 0x0102, 2) pushes 0x02 and then 0x01.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> EncodeBmp(const std::vector<uint8_t>& rgba) {
  // 800 * 600 * 4 = 1,920,000 bytes of pixel data, stored without compression.
  const uint32_t data = kWidth * kHeight * 4;
  std::vector<uint8_t> bmp = {'B', 'M'};
  // File size is the 54 header bytes (a 14-byte file header plus a 40-byte info header) plus the
  // pixels; 54 is also the offset of the pixel data.
  Put(bmp, 54 + data, 4);
  Put(bmp, 0, 4);
  Put(bmp, 54, 4);
  Put(bmp, 40, 4);
  Put(bmp, kWidth, 4);
  // A positive height means rows are stored bottom-up, which is the order the loop below writes
  // them in.
  Put(bmp, kHeight, 4);
  // One plane and 32 bits per pixel; the compression field that follows is 0, meaning none.
  Put(bmp, 1, 2);
  Put(bmp, 32, 2);
  Put(bmp, 0, 4);
  Put(bmp, data, 4);
  Put(bmp, 2835, 4);
  Put(bmp, 2835, 4);
  Put(bmp, 0, 4);
  Put(bmp, 0, 4);
  for (int y = kHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * kWidth + x) * 4];
      // Each pixel is stored as B, G, R, A, which is why the BMP result is checked with bgra set.
      bmp.insert(bmp.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  return bmp;
}

// 32-bit TGA, bottom row first, B, G, R, A; run-length packets when `rle`
// (runs of equal pixels, else raw packets of up to 128 pixels).
std::vector<uint8_t> EncodeTga(const std::vector<uint8_t>& rgba, bool rle) {
  // Image type 10 is run-length true colour and 2 is uncompressed; the zero bytes are the ID
  // length, the colour-map fields and the origin.
  std::vector<uint8_t> tga = {0, 0, uint8_t(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put(tga, kWidth, 2);
  Put(tga, kHeight, 2);
  // 32 bits per pixel; a descriptor of 8 means 8 alpha bits with the top-origin bit clear, so rows
  // run bottom-up as written below.
  tga.insert(tga.end(), {32, 8});
  for (int y = kHeight - 1; y >= 0; --y) {
    std::vector<uint32_t> row(kWidth);
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * kWidth + x) * 4];
      // Packing the pixel as B | G << 8 | R << 16 | A << 24 makes Put emit the bytes B, G, R, A,
      // and lets the run search compare whole pixels at once.
      row[size_t(x)] = uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16 | uint32_t(p[3]) << 24;
    }
    auto pixel = [&](uint32_t v) { Put(tga, v, 4); };
    if (!rle) {
      for (uint32_t v : row) pixel(v);
      continue;
    }
    // x is bounded by kWidth within each row, so no packet ever crosses a row end.
    for (int x = 0; x < kWidth;) {
      // Counts equal pixels starting at x, capped at 128 because a packet header holds count - 1
      // in seven bits.
      int run = 1;
      while (x + run < kWidth && run < 128 && row[size_t(x + run)] == row[size_t(x)]) ++run;
      if (run > 1) {
        // The high bit marks a run packet: 5 equal pixels give header 0x84 followed by the pixel
        // once.
        tga.push_back(uint8_t(0x80 | (run - 1)));
        pixel(row[size_t(x)]);
        x += run;
        continue;
      }
      // A raw packet grows while each pixel differs from the one before it. For the row A B C C D
      // this gives raw A B C (header 0x02), then raw C D (header 0x01).
      int raw = 1;
      while (x + raw < kWidth && raw < 128 && row[size_t(x + raw)] != row[size_t(x + raw - 1)]) ++raw;
      tga.push_back(uint8_t(raw - 1));
      for (int i = 0; i < raw; ++i) pixel(row[size_t(x + i)]);
      x += raw;
    }
  }
  return tga;
}

std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> rgb;
  // Alpha is dropped because the compressor is given 3 components per pixel.
  for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  // With libjpeg's standard error manager, a fatal error exits the program rather than returning.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows out itself; the bytes are copied into the vector before out is
  // freed.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = kWidth;
  info.image_height = kHeight;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so that field must be set before the call.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = &rgb[size_t(info.next_scanline) * kWidth * 3];
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> jpeg(out, out + size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return jpeg;
}

struct Data {
  std::vector<uint8_t> rgba, png, bmp, tga, tga_rle, jpeg;
};

// The picture and every file are built on the first call, and each benchmark makes that call
// before its timing loop starts.
const Data& D() {
  static const Data data = [] {
    Data d;
    d.rgba = MakePicture();
    d.png = EncodePng(d.rgba);
    d.bmp = EncodeBmp(d.rgba);
    d.tga = EncodeTga(d.rgba, false);
    d.tga_rle = EncodeTga(d.rgba, true);
    d.jpeg = EncodeJpeg(d.rgba);
    return d;
  }();
  return data;
}

// The loaded picture must be the one encoded, or the timing means nothing.
void Check(benchmark::State& state, const TPixmap* p, bool bgra) {
  // A null pixmap or a wrong size fails at once; otherwise every byte must match, so this check is
  // only used for lossless results.
  bool ok = p && p->width == kWidth && p->height == kHeight;
  for (int y = 0; ok && y < kHeight; ++y) {
    const uint8_t* row = p->PixelPtr(0, y);
    const uint8_t* want = &D().rgba[size_t(y) * kWidth * 4];
    for (int x = 0; ok && x < kWidth; ++x) {
      const uint8_t* px = row + 4 * x;
      // With bgra set, red is read from byte 2 and blue from byte 0; green and alpha stay in
      // place.
      ok = (bgra ? px[2] : px[0]) == want[4 * x] && px[1] == want[4 * x + 1] &&
           (bgra ? px[0] : px[2]) == want[4 * x + 2] && px[3] == want[4 * x + 3];
    }
  }
  // The check runs after the timing loop, so a mismatch marks the figures as an error rather than
  // stopping the timing.
  if (!ok) state.SkipWithError("decoded pixels differ from the picture");
}

void BM_D1_Png_LoadPixmap(benchmark::State& state) {
  const std::vector<uint8_t>& png = D().png;
  Ref<TPixmap> p;
  for (auto _ : state) {
    // Each load builds a new stream over the same bytes; only the last pixmap is kept, for the
    // check.
    p = LoadPixmap(Ref<TStream>(CreateRamStream(png.data(), int(png.size()))));
    benchmark::DoNotOptimize(p.get());
  }
  Check(state, p, false);
  state.counters["bytes_in"] = double(png.size());
}

void BM_D1_Png_BareLibpng(benchmark::State& state) {
  const std::vector<uint8_t>& png = D().png;
  // The output buffer is allocated once outside the loop, so allocation is not timed here.
  std::vector<uint8_t> buffer(size_t(kWidth) * kHeight * 4);
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) state.SkipWithError("begin");
    // The format is set after the header is read, so that libpng converts to RGBA whatever the
    // file stores; a stride of 0 means packed rows.
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) state.SkipWithError("finish");
    benchmark::DoNotOptimize(buffer.data());
  }
}

// Bare libpng into `buffer`, as in the benchmark above.
void DecodeBare(const std::vector<uint8_t>& png, std::vector<uint8_t>& buffer) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_memory(&image, png.data(), png.size());
  image.format = PNG_FORMAT_RGBA;
  png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr);
}

double ThreadCpuMs() {
  timespec t;
  // Thread CPU time in milliseconds, so time this thread spends descheduled is not counted.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A comparison once more with LoadPixmap and the bare decoder alternating load
// by load, so that both see the same machine load; reports the median CPU
// time of each and their ratio.
template <class Bare>
void Alternate(benchmark::State& state, const std::vector<uint8_t>& file, size_t buffer_bytes,
               Bare bare_decode, const char* bare_name) {
  std::vector<uint8_t> buffer(buffer_bytes);
  std::vector<double> ours, bare;
  Ref<TPixmap> p;
  for (auto _ : state) {
    // Both decoders are timed within the same iteration, one right after the other, so both see
    // the same machine load.
    double t0 = ThreadCpuMs();
    p = LoadPixmap(Ref<TStream>(CreateRamStream(file.data(), int(file.size()))));
    double t1 = ThreadCpuMs();
    bare_decode(file, buffer);
    double t2 = ThreadCpuMs();
    ours.push_back(t1 - t0);
    bare.push_back(t2 - t1);
  }
  // Only the last load is checked, and only that it is not null.
  if (!p) state.SkipWithError("not loaded");
  // v is taken by value, so nth_element reorders a copy; with 40 samples it returns index 20, the
  // upper of the two middle values.
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  state.counters["ours_ms"] = median(ours);
  state.counters[bare_name] = median(bare);
  // A ratio above 1 means LoadPixmap took more CPU time than the bare decoder.
  state.counters["ratio"] = median(ours) / median(bare);
}

void BM_D1_Png_Alternating(benchmark::State& state) {
  Alternate(state, D().png, size_t(kWidth) * kHeight * 4, DecodeBare, "libpng_ms");
}

void BM_D1_Bmp_LoadPixmap(benchmark::State& state) {
  const std::vector<uint8_t>& bmp = D().bmp;
  Ref<TPixmap> p;
  for (auto _ : state) {
    p = LoadPixmap(Ref<TStream>(CreateRamStream(bmp.data(), int(bmp.size()))));
    benchmark::DoNotOptimize(p.get());
  }
  // The decoded pixmap is compared as B, G, R, A.
  Check(state, p, true);
}

// The shared body of both TGA benchmarks: the pixels are the same, and only the packet encoding
// differs.
void LoadTga(benchmark::State& state, const std::vector<uint8_t>& tga) {
  Ref<TPixmap> p;
  for (auto _ : state) {
    p = LoadPixmap(Ref<TStream>(CreateRamStream(tga.data(), int(tga.size()))));
    benchmark::DoNotOptimize(p.get());
  }
  Check(state, p, false);
  state.counters["bytes_in"] = double(tga.size());
}

void BM_D1_Tga_LoadPixmap(benchmark::State& state) { LoadTga(state, D().tga); }
void BM_D1_TgaRle_LoadPixmap(benchmark::State& state) { LoadTga(state, D().tga_rle); }

// A lossy picture: close to the source on average, the noise smoothed away.
void CheckJpeg(benchmark::State& state, const TPixmap* p) {
  // The result must be 3-byte RGB at full size before any pixel is compared.
  if (!p || p->width != kWidth || p->height != kHeight || p->format != PF_RGB888) {
    state.SkipWithError("not the encoded picture");
    return;
  }
  double sum = 0;
  // x runs over the 2400 bytes of a row: x / 3 is the pixel and x % 3 the channel in the RGBA
  // source, so x = 7 is the green of pixel 2.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth * 3; ++x)
      sum += std::abs(int(p->PixelPtr(0, y)[x]) -
                      D().rgba[(size_t(y) * kWidth + size_t(x / 3)) * 4 + size_t(x % 3)]);
  // The mean absolute difference per channel may be at most 10.
  if (sum / (kWidth * kHeight * 3) > 10) state.SkipWithError("decoded pixels too far from the picture");
}

void BM_D1_Jpeg_LoadPixmap(benchmark::State& state) {
  const std::vector<uint8_t>& jpeg = D().jpeg;
  Ref<TPixmap> p;
  for (auto _ : state) {
    p = LoadPixmap(Ref<TStream>(CreateRamStream(jpeg.data(), int(jpeg.size()))));
    benchmark::DoNotOptimize(p.get());
  }
  CheckJpeg(state, p);
  state.counters["bytes_in"] = double(jpeg.size());
}

// Bare libjpeg from memory into a reused RGB buffer.
void DecodeBareJpeg(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>& buffer) {
  // A new decompressor is made on each call, so setup is timed here as well.
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg.data(), jpeg.size());
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[16];
    const JDIMENSION first = info.output_scanline;
    // Up to 16 rows per call; 600 = 37 * 16 + 8, so the last batch asks for 8. Reading resumes at
    // output_scanline if fewer rows come back.
    const JDIMENSION count = std::min<JDIMENSION>(16, info.output_height - first);
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = &buffer[size_t(first + i) * kWidth * 3];
    jpeg_read_scanlines(&info, rows, count);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
}

void BM_D1_Jpeg_BareLibjpeg(benchmark::State& state) {
  std::vector<uint8_t> buffer(size_t(kWidth) * kHeight * 3);
  for (auto _ : state) {
    DecodeBareJpeg(D().jpeg, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
}

void BM_D1_Jpeg_Alternating(benchmark::State& state) {
  Alternate(state, D().jpeg, size_t(kWidth) * kHeight * 3, DecodeBareJpeg, "libjpeg_ms");
}

void BM_D1_Memcpy(benchmark::State& state) {
  const std::vector<uint8_t>& src = D().rgba;
  std::vector<uint8_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    // ClobberMemory makes the copied bytes count as observed, so the copy is kept.
    benchmark::ClobberMemory();
  }
}

Ref<TPixmap> Bgra() {
  // The BGRA source is converted once and cached; the Convert and Resize benchmarks both start
  // from it.
  static Ref<TPixmap> p = [] {
    Ref<TPixmap> rgba =
        CreateStaticPixmap(const_cast<uint8_t*>(D().rgba.data()), kWidth, kHeight, kWidth * 4, PF_RGBA8888);
    return rgba->Convert(PF_BGRA8888);
  }();
  return p;
}

void BM_Convert_5to6(benchmark::State& state) {
  Ref<TPixmap> src = Bgra();
  Ref<TPixmap> p;
  for (auto _ : state) {
    // BGRA back to RGBA; the check then needs an exact round trip to the original picture.
    p = src->Convert(PF_RGBA8888);
    benchmark::DoNotOptimize(p.get());
  }
  Check(state, p, false);
}

void BM_Resize_To1024(benchmark::State& state) {
  Ref<TPixmap> src = Bgra();
  for (auto _ : state) {
    Ref<TPixmap> p = ResizePixmap(src, 1024, 1024);
    benchmark::DoNotOptimize(p.get());
  }
}

void BM_Memcpy_1024(benchmark::State& state) {
  // The same 4 MiB as the 1024 x 1024 x 4 resize output, so that ratio compares the bytes written.
  std::vector<uint8_t> src(1024 * 1024 * 4, 1), dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::ClobberMemory();
  }
}

// Each picture benchmark is 20 single repetitions of a few loads; the median
// is what counts.
void Shape(benchmark::internal::Benchmark* b) {
  // Only the aggregates of the 20 repetitions (mean, median, standard deviation) are reported.
  b->Repetitions(20)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

// A fixed iteration count makes each repetition exactly this many loads, instead of a count the
// library chooses.
BENCHMARK(BM_D1_Png_LoadPixmap)->Apply(Shape)->Iterations(5);
BENCHMARK(BM_D1_Png_BareLibpng)->Apply(Shape)->Iterations(5);
// No Shape here: a single run of 40 alternating pairs, whose medians are computed inside
// Alternate.
BENCHMARK(BM_D1_Png_Alternating)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D1_Bmp_LoadPixmap)->Apply(Shape)->Iterations(20);
BENCHMARK(BM_D1_Tga_LoadPixmap)->Apply(Shape)->Iterations(20);
BENCHMARK(BM_D1_TgaRle_LoadPixmap)->Apply(Shape)->Iterations(20);
BENCHMARK(BM_D1_Jpeg_LoadPixmap)->Apply(Shape)->Iterations(5);
BENCHMARK(BM_D1_Jpeg_BareLibjpeg)->Apply(Shape)->Iterations(5);
BENCHMARK(BM_D1_Jpeg_Alternating)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D1_Memcpy)->Apply(Shape)->Iterations(100);
BENCHMARK(BM_Convert_5to6)->Apply(Shape)->Iterations(20);
BENCHMARK(BM_Resize_To1024)->Apply(Shape)->Iterations(5);
BENCHMARK(BM_Memcpy_1024)->Apply(Shape)->Iterations(100);

// The ratios the targets are stated in, from the medians of this run.
void PrintRatios(const MedianReporter& reporter) {
  // CPU time: on a shared machine it is steadier than wall time.
  std::printf("\nRatios of median CPU times (same run):\n");
  // The numerator and denominator names must match the registered benchmark names exactly.
  reporter.Ratio("PNG LoadPixmap / bare libpng (target <= 1.05)", "BM_D1_Png_LoadPixmap",
                 "BM_D1_Png_BareLibpng");
  reporter.Ratio("PNG LoadPixmap / memcpy", "BM_D1_Png_LoadPixmap", "BM_D1_Memcpy");
  reporter.Ratio("BMP LoadPixmap / memcpy", "BM_D1_Bmp_LoadPixmap", "BM_D1_Memcpy");
  reporter.Ratio("bare libpng / memcpy", "BM_D1_Png_BareLibpng", "BM_D1_Memcpy");
  reporter.Ratio("TGA LoadPixmap / memcpy (target <= 2)", "BM_D1_Tga_LoadPixmap", "BM_D1_Memcpy");
  reporter.Ratio("TGA run-length LoadPixmap / memcpy (target <= 2)", "BM_D1_TgaRle_LoadPixmap",
                 "BM_D1_Memcpy");
  reporter.Ratio("JPEG LoadPixmap / bare libjpeg (target <= 1.05)", "BM_D1_Jpeg_LoadPixmap",
                 "BM_D1_Jpeg_BareLibjpeg");
  reporter.Ratio("Convert 5->6 800x600 / memcpy 800x600", "BM_Convert_5to6", "BM_D1_Memcpy");
  reporter.Ratio("Resize 800x600->1024x1024 / memcpy 1024x1024", "BM_Resize_To1024", "BM_Memcpy_1024");
  // The BMP target is stated against a peer measured at 1.17 ms when memcpy
  // took 0.033 ms (35.5 memcpys): at least twice as fast is at most 17.7.
  std::printf("%-52s %8.3f\n", "(BMP target: LoadPixmap / memcpy <= 17.7)", 1.17 / 0.033 / 2);
}

}  // namespace

int main(int argc, char** argv) {
  // The program's start-up order: the chain asks TGA, JPEG, PNG, then BMP.
  InitBMPLoader();
  InitPNGLoader();
  InitJPGLoader();
  InitTGALoader();
  // Runs after the loaders are registered and takes the library's own flags out of argc and argv.
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  // The reporter keeps the results of this run, and PrintRatios reads them afterwards.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  benchmark::Shutdown();
  return 0;
}
