// S1: 10,000 alpha-blended 32 x 32 images per frame on an 800 x 600 window
// (run under Xvfb: Mesa's software rasteriser), unrotated and rotated, and
// 10,000 characters of DrawText in the built-in 8 x 16 font. Each frame is
// Cls, the draws, Flip(0). The same frames drawn with SDL's own 2D renderer on
// its OpenGL back end (batched and unbatched) run in the same process as the
// baseline.
//
// Real time is the frame time; counters give the main thread's CPU time per
// frame (main_cpu_ms) and the whole process's (process_cpu_ms, which includes
// the rasteriser threads). After the timed frames one more frame is read back
// before its flip and checked: the share of pixels off the clear colour, the
// count of image-red (or text-white) pixels, and, for the images, agreement
// with a CPU rendering of the scenario's definitions.
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "graphics/drav2d.h"
#include "graphics/gl_drav2d_driver.h"
#include "media/resources.h"

namespace {

constexpr int kWidth = 800, kHeight = 600, kSize = 32, kCount = 10000;
// The clear colour used by Cls, SDL_RenderClear, the CPU reference and the checks.
constexpr int kClsR = 30, kClsG = 30, kClsB = 50;

// Each Lcg starts from the same seed, so every call of Placements or TextLines yields the same
// scene for both layers and the reference. The modulus is 2^31, so Next lies in [0, 1).
struct Lcg {
  uint64_t state = 12345;
  double Next() {
    // state stays below 2^31, so the product stays below 2^61 and never wraps in 64 bits.
    state = (state * 1103515245 + 12345) % (uint64_t(1) << 31);
    return double(state) / double(uint64_t(1) << 31);
  }
  double Uniform(double a, double b) { return a + (b - a) * Next(); }
};

struct Placement {
  int x, y;
  double angle;
};

std::vector<Placement> Placements() {
  Lcg lcg;
  std::vector<Placement> out;
  for (int i = 0; i < kCount; ++i) {
    // floor of Uniform(0, 768) gives 0..767, so a 32-pixel disc at x spans at most 767..799 and
    // stays inside the window; y likewise with 568 and 600. The calls go x, y, angle per disc, and
    // that order fixes the scene.
    const int x = int(std::floor(lcg.Uniform(0, 768)));
    const int y = int(std::floor(lcg.Uniform(0, 568)));
    out.push_back({x, y, lcg.Uniform(0, 360)});
  }
  return out;
}

struct Line {
  std::string text;
  int x, y;
};

// 200 lines of 50 characters make the 10,000 characters. Codes are 33 + 0..93, so 33..126 with no
// space; x up to 399 plus 50 × 8 ends at 799, and y up to 579 plus 16 ends at 595.
std::vector<Line> TextLines() {
  Lcg lcg;
  std::vector<Line> out;
  for (int i = 0; i < 200; ++i) {
    Line line;
    for (int c = 0; c < 50; ++c) line.text.push_back(char(33 + int(std::floor(94 * lcg.Next()))));
    line.x = int(std::floor(lcg.Uniform(0, 400)));
    line.y = int(std::floor(lcg.Uniform(0, 580)));
    out.push_back(line);
  }
  return out;
}

// The disc: red at the top, yellow at the bottom, straight alpha, RGBA rows.
std::vector<uint8_t> DiscTexels() {
  std::vector<uint8_t> texels(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Distance from the texel's centre to the disc's centre at (16, 16).
      const double d = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
      uint8_t* t = &texels[size_t((y * kSize + x) * 4)];
      t[0] = 255;
      // Green rises by 6 per row: 40 at row 0, 226 at row 31.
      t[1] = uint8_t(40 + 6 * y);
      t[2] = 40;
      // Alpha is 255 up to distance 12, 0 from 15 on, with a three-texel ramp between; at d =
      // 13.5, (15 − 13.5) / 3 = 0.5 gives lround(127.5) = 128.
      t[3] = uint8_t(std::lround(255 * std::clamp((15 - d) / 3, 0.0, 1.0)));
    }
  return texels;
}

enum class Variant { kPlain, kRotated, kText };

// A CPU rendering of an image variant: float blending, nearest texel.
std::vector<float> Reference(Variant variant, const std::vector<Placement>& placements) {
  const std::vector<uint8_t> disc = DiscTexels();
  std::vector<float> screen(size_t(kWidth) * kHeight * 3);
  for (size_t i = 0; i < screen.size(); i += 3)
    screen[i] = kClsR, screen[i + 1] = kClsG, screen[i + 2] = kClsB;
  // Drops screen pixels outside the window and texel coordinates outside the 32 x 32 disc.
  auto blend = [&](int px, int py, int tx, int ty) {
    if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) return;
    if (tx < 0 || ty < 0 || tx >= kSize || ty >= kSize) return;
    const uint8_t* t = &disc[size_t((ty * kSize + tx) * 4)];
    const float a = float(t[3]) / 255;
    float* p = &screen[(size_t(py) * kWidth + px) * 3];
    // Straight-alpha "over": a red channel of 255 at a = 0.5 over the clear 30 gives 142.5.
    for (int c = 0; c < 3; ++c) p[c] = float(t[c]) * a + p[c] * (1 - a);
  };
  for (const Placement& pl : placements) {
    if (variant == Variant::kPlain) {
      for (int ty = 0; ty < kSize; ++ty)
        for (int tx = 0; tx < kSize; ++tx) blend(pl.x + tx, pl.y + ty, tx, ty);
      continue;
    }
    const double radians = pl.angle * std::numbers::pi / 180;
    const double s = std::sin(radians), c = std::cos(radians);
    const double cx = pl.x + 16.0, cy = pl.y + 16.0;
    // A 49 x 49 box around the centre; its half-width of 24 covers the half-diagonal of a 32-pixel
    // square, about 22.6, at any angle.
    for (int py = int(cy) - 24; py <= int(cy) + 24; ++py)
      for (int px = int(cx) - 24; px <= int(cx) + 24; ++px) {
        const double dx = px + 0.5 - cx, dy = py + 0.5 - cy;
        // Turns the pixel centre through the angle back into the disc's frame, then shifts by 16
        // so the disc's corner is 0.
        const double lx = dx * c + dy * s + 16, ly = -dx * s + dy * c + 16;
        // int() truncates toward zero, so a coordinate of −0.5 would land on texel 0; negatives
        // are dropped here and the upper bound is left to blend.
        if (lx < 0 || ly < 0) continue;
        blend(px, py, int(lx), int(ly));
      }
  }
  return screen;
}

// Back-buffer pixels as RGB rows from the top.
using Readback = std::function<std::vector<uint8_t>()>;

// Expects kWidth × kHeight RGB pixels in top-down rows. "off" counts pixels whose channel
// differences from the clear colour sum above 12; "marked" counts white pixels for text and, for
// images, red with green below 140, which the full-alpha disc shows only in rows 0 to 16.
void CheckFrame(benchmark::State& state, Variant variant, const std::vector<Placement>& placements,
                const std::vector<uint8_t>& pixels) {
  int off = 0, marked = 0;
  for (size_t i = 0; i < pixels.size(); i += 3) {
    const int r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
    off += std::abs(r - kClsR) + std::abs(g - kClsG) + std::abs(b - kClsB) > 12;
    marked += variant == Variant::kText ? (r > 200 && g > 200 && b > 200) : (r > 200 && g < 140);
  }
  const double pixel_count = double(kWidth) * kHeight;
  state.counters["off_clear_pct"] = 100.0 * off / pixel_count;
  state.counters["marked_px"] = marked;
  std::string why;
  // Each later failing test overwrites why, so only the last failure's message is reported.
  if (off < 0.15 * pixel_count || off > 0.99 * pixel_count) why = "share of drawn pixels out of range";
  if (marked <= 1000) why = "too few pixels of the expected colour";
  if (variant != Variant::kText) {
    const std::vector<float> reference = Reference(variant, placements);
    int matching = 0;
    for (size_t p = 0; p < pixels.size(); p += 3) {
      bool ok = true;
      // A pixel matches when every channel is within 8 of the float reference.
      for (size_t c = 0; c < 3; ++c) ok = ok && std::fabs(float(pixels[p + c]) - reference[p + c]) <= 8;
      matching += ok;
    }
    const double share = matching / pixel_count;
    state.counters["reference_match_pct"] = 100.0 * share;
    // Plain frames must match on 99% of pixels, rotated ones on 90%.
    if (share < (variant == Variant::kPlain ? 0.99 : 0.90))
      why = "the picture differs from the CPU rendering";
  }
  // The counters set above are reported even when the run is marked as an error.
  if (!why.empty()) state.SkipWithError(why.c_str());
}

// Clock reading in milliseconds; only differences between two readings are used.
double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Warm-up, the timed frames, then the checked frame.
void RunFrames(benchmark::State& state, Variant variant, const std::vector<Placement>& placements,
               const std::function<void()>& draw, const std::function<void()>& present,
               const Readback& read) {
  // Ten untimed frames before measuring.
  for (int i = 0; i < 10; ++i) {
    draw();
    present();
  }
  double main_cpu = 0, process_cpu = 0;
  for (auto _ : state) {
    // Thread time covers only the main thread; process time also counts the rasteriser threads.
    const double m0 = CpuMs(CLOCK_THREAD_CPUTIME_ID), p0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    draw();
    present();
    main_cpu += CpuMs(CLOCK_THREAD_CPUTIME_ID) - m0;
    process_cpu += CpuMs(CLOCK_PROCESS_CPUTIME_ID) - p0;
  }
  state.counters["main_cpu_ms"] = main_cpu / double(state.iterations());
  state.counters["process_cpu_ms"] = process_cpu / double(state.iterations());
  // The checked frame is read before present, while the back buffer still holds it, and then
  // presented.
  draw();
  CheckFrame(state, variant, placements, read());
  present();
}

// ---- The 2D layer ----

void BM_S1_Drav2D(benchmark::State& state, Variant variant) {
  InitGLDrav2D();
  SetGraphicsDriver(GLDrav2DDriver(), GFX_DOUBLE_BUFFER);
  // Without a display the benchmark is skipped with an error.
  if (!Graphics(kWidth, kHeight, 0, 0, 0)) {
    state.SkipWithError("no display");
    return;
  }
  SetClsColor(kClsR, kClsG, kClsB);
  SetBlend(BLEND_ALPHA);
  SetColor(255, 255, 255);
  SetAlpha(1);
  std::vector<uint8_t> texels = DiscTexels();
  Ref<TPixmap> pixmap = CreateStaticPixmap(texels.data(), kSize, kSize, kSize * 4, PF_RGBA8888);
  Ref<TImage> image = LoadImage(pixmap->Copy(), 0);
  const std::vector<Placement> placements = Placements();
  const std::vector<Line> lines = TextLines();
  // With the handle at the centre, DrawImage at p + 16 puts the disc's centre where the reference
  // rotates about, x + 16, y + 16.
  if (variant == Variant::kRotated) SetImageHandle(image, 16, 16);
  auto draw = [&] {
    Cls();
    switch (variant) {
      case Variant::kPlain:
        for (const Placement& p : placements) DrawImage(image, float(p.x), float(p.y));
        break;
      case Variant::kRotated:
        for (const Placement& p : placements) {
          SetRotation(float(p.angle));
          DrawImage(image, float(p.x + 16), float(p.y + 16));
        }
        // Rotation is reset so later drawing is unrotated.
        SetRotation(0);
        break;
      case Variant::kText:
        for (const Line& line : lines) DrawText(line.text, float(line.x), float(line.y));
        break;
    }
  };
  auto read = [] {
    std::vector<uint8_t> rows(size_t(kWidth) * kHeight * 3);
    std::vector<uint8_t> flipped(rows.size());
    glReadBuffer(GL_BACK);
    // Rows are packed with no padding, matching the tight buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, flipped.data());
    // glReadPixels returns rows from the bottom; this copies them into top-down order for
    // CheckFrame.
    for (int y = 0; y < kHeight; ++y)
      std::copy_n(&flipped[size_t(kHeight - 1 - y) * kWidth * 3], kWidth * 3, &rows[size_t(y) * kWidth * 3]);
    return rows;
  };
  RunFrames(
      state, variant, placements, draw, [] { Flip(0); }, read);
  EndGraphics();
}

// ---- SDL's renderer, the baseline ----

void BM_S1_SDL(benchmark::State& state, Variant variant, bool batched) {
  // The hints are set before the video subsystem and renderer exist. Scale quality "0" asks for
  // nearest sampling, as in the reference.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, batched ? "1" : "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no SDL video");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("S1", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
  // A renderer is made only when the window exists; on failure the window is destroyed and the run
  // skipped.
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) {
    if (window) SDL_DestroyWindow(window);
    state.SkipWithError("no SDL renderer");
    return;
  }
  std::vector<uint8_t> texels = DiscTexels();
  // On a little-endian host ABGR8888 is laid out in memory as R, G, B, A, the order DiscTexels
  // writes.
  SDL_Texture* disc =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
  SDL_UpdateTexture(disc, nullptr, texels.data(), kSize * 4);
  SDL_SetTextureBlendMode(disc, SDL_BLENDMODE_BLEND);
  // The built-in font as one 768 x 16 atlas.
  std::vector<uint32_t> atlas(768 * 16, 0);
  // 16 rows of 96 glyphs, one byte per glyph row, bit b as column b; glyph n starts at x = n × 8.
  // With no resource the atlas stays all transparent.
  const unsigned char* font = ResourceData("kelvofont.bin");
  for (int r = 0; font && r < 16; ++r)
    for (int n = 0; n < 96; ++n)
      for (int b = 0; b < 8; ++b)
        if (font[r * 96 + n] & (1 << b)) atlas[size_t(r * 768 + n * 8 + b)] = 0xFFFFFFFFu;
  SDL_Texture* glyphs =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 768, 16);
  SDL_UpdateTexture(glyphs, nullptr, atlas.data(), 768 * 4);
  SDL_SetTextureBlendMode(glyphs, SDL_BLENDMODE_BLEND);

  const std::vector<Placement> placements = Placements();
  const std::vector<Line> lines = TextLines();
  auto draw = [&] {
    SDL_SetRenderDrawColor(renderer, kClsR, kClsG, kClsB, 255);
    SDL_RenderClear(renderer);
    switch (variant) {
      case Variant::kPlain:
        for (const Placement& p : placements) {
          const SDL_Rect dst{p.x, p.y, kSize, kSize};
          SDL_RenderCopy(renderer, disc, nullptr, &dst);
        }
        break;
      case Variant::kRotated:
        for (const Placement& p : placements) {
          const SDL_Rect dst{p.x, p.y, kSize, kSize};
          // With a null centre SDL rotates about the middle of dst, that is about p + 16, matching
          // the reference.
          SDL_RenderCopyEx(renderer, disc, nullptr, &dst, p.angle, nullptr, SDL_FLIP_NONE);
        }
        break;
      case Variant::kText:
        for (const Line& line : lines)
          for (size_t i = 0; i < line.text.size(); ++i) {
            // Codes 33..126 pick glyphs 1..94 of the atlas.
            const SDL_Rect src{(line.text[i] - 32) * 8, 0, 8, 16};
            const SDL_Rect dst{line.x + int(i) * 8, line.y, 8, 16};
            SDL_RenderCopy(renderer, glyphs, &src, &dst);
          }
        break;
    }
  };
  auto read = [&] {
    std::vector<uint8_t> rows(size_t(kWidth) * kHeight * 3);
    // The pitch is kWidth × 3, so rows come back top-down and tight, the layout CheckFrame
    // expects.
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, rows.data(), kWidth * 3);
    return rows;
  };
  RunFrames(
      state, variant, placements, draw, [&] { SDL_RenderPresent(renderer); }, read);
  // Textures are destroyed before their renderer, and the renderer before its window.
  SDL_DestroyTexture(glyphs);
  SDL_DestroyTexture(disc);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A fixed 100 frames per repetition, three repetitions, with wall-clock time reported in
// milliseconds.
void Configure(benchmark::internal::Benchmark* b) {
  b->Iterations(100)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

// Each scenario registers the 2D layer first, then SDL batched and unbatched.
BENCHMARK_CAPTURE(BM_S1_Drav2D, plain, Variant::kPlain)->Apply(Configure);
BENCHMARK_CAPTURE(BM_S1_SDL, plain_batched, Variant::kPlain, true)->Apply(Configure);
BENCHMARK_CAPTURE(BM_S1_SDL, plain_unbatched, Variant::kPlain, false)->Apply(Configure);
BENCHMARK_CAPTURE(BM_S1_Drav2D, rot, Variant::kRotated)->Apply(Configure);
BENCHMARK_CAPTURE(BM_S1_SDL, rot_batched, Variant::kRotated, true)->Apply(Configure);
BENCHMARK_CAPTURE(BM_S1_SDL, rot_unbatched, Variant::kRotated, false)->Apply(Configure);
BENCHMARK_CAPTURE(BM_S1_Drav2D, text, Variant::kText)->Apply(Configure);
BENCHMARK_CAPTURE(BM_S1_SDL, text_batched, Variant::kText, true)->Apply(Configure);
BENCHMARK_CAPTURE(BM_S1_SDL, text_unbatched, Variant::kText, false)->Apply(Configure);

}  // namespace

BENCHMARK_MAIN();
