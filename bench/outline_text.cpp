// Text in an outline font (DejaVu Sans, 16 px, through the FreeType loader)
// on an 800 x 600 window of the OpenGL 2D driver (run under Xvfb: Mesa's
// software rasteriser).
//
// First draw: a fresh font opened and the 95 printable ASCII characters drawn
// once, each glyph rasterised and uploaded on the way, until glFinish; smoothed
// (the default style: filtered, mipmapped glyph images) and plain. Opening the
// font alone is timed beside it.
// Cached: frames of 10,000 characters (125 lines of 80) once every glyph is
// made; each frame is Cls, the lines, Flip(0). The same frames in the built-in
// 8 x 16 font run in the same process as the baseline, and the ratio of median
// times is printed at the end.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "fonts/freetype_font.h"
#include "graphics/drav2d.h"
#include "graphics/gl_drav2d_driver.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string Printable() {
  std::string s;
  for (char c = 32; c < 127; ++c) s += c;
  return s;
}

struct Line {
  std::string text;
  float x, y;
};

// 125 lines of 80 printable characters, each starting further into the set,
// stacked down the window and wrapping to the top.
std::vector<Line> Lines() {
  const std::string all = Printable() + Printable();
  std::vector<Line> lines;
  for (int i = 0; i < 125; ++i)
    lines.push_back(
        {all.substr(size_t(i % 95), 80), float((i * 37) % 120), float((i * 18) % (kHeight - 16))});
  return lines;
}

bool OpenWindow(benchmark::State& state) {
  InitFreeTypeFontLoader();
  InitGLDrav2D();
  SetGraphicsDriver(GLDrav2DDriver(), GFX_DOUBLE_BUFFER);
  if (Graphics(kWidth, kHeight, 0, 0, 0)) return true;
  state.SkipWithError("no display");
  return false;
}

void DrawPrintable() {
  const std::string all = Printable();
  DrawText(all.substr(0, 48), 10, 10);
  DrawText(all.substr(48), 10, 40);
}

void BM_Outline_Open(benchmark::State& state) {
  InitFreeTypeFontLoader();
  for (auto _ : state) {
    Ref<TFont> font = LoadFont(kFont, 16, FONT_SMOOTH);
    if (!font) state.SkipWithError("DejaVu Sans missing (fonts-dejavu-core)");
    benchmark::DoNotOptimize(font.get());
  }
}

void BM_Outline_FirstDraw(benchmark::State& state, int style) {
  if (!OpenWindow(state)) return;
  SetBlend(BLEND_ALPHA);
  for (auto _ : state) {
    Ref<TImageFont> font = LoadImageFont(kFont, 16, style);
    if (!font) {
      state.SkipWithError("DejaVu Sans missing (fonts-dejavu-core)");
      break;
    }
    SetImageFont(font);
    DrawPrintable();
    glFinish();
    state.PauseTiming();
    SetImageFont(nullptr);
    font = nullptr;
    Cls();
    state.ResumeTiming();
  }
  EndGraphics();
}

void CachedFrames(benchmark::State& state, TImageFont* font) {
  SetBlend(BLEND_ALPHA);
  SetImageFont(font);
  const std::vector<Line> lines = Lines();
  auto frame = [&] {
    Cls();
    for (const Line& line : lines) DrawText(line.text, line.x, line.y);
    Flip(0);
  };
  for (int i = 0; i < 10; ++i) frame();
  for (auto _ : state) frame();
  state.counters["chars_per_frame"] = double(lines.size() * 80);
  SetImageFont(nullptr);
}

void BM_Outline_Cached(benchmark::State& state) {
  if (!OpenWindow(state)) return;
  Ref<TImageFont> font = LoadImageFont(kFont, 16);
  if (!font) {
    state.SkipWithError("DejaVu Sans missing (fonts-dejavu-core)");
  } else {
    CachedFrames(state, font);
  }
  font = nullptr;
  EndGraphics();
}

void BM_BuiltIn_Cached(benchmark::State& state) {
  if (!OpenWindow(state)) return;
  CachedFrames(state, nullptr);
  EndGraphics();
}

void Shape(benchmark::internal::Benchmark* b) {
  b->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Outline_Open)->Apply(Shape);
BENCHMARK_CAPTURE(BM_Outline_FirstDraw, smooth, FONT_SMOOTH)->Apply(Shape)->Iterations(20);
BENCHMARK_CAPTURE(BM_Outline_FirstDraw, plain, 0)->Apply(Shape)->Iterations(20);
BENCHMARK(BM_Outline_Cached)->Apply(Shape)->Iterations(100);
BENCHMARK(BM_BuiltIn_Cached)->Apply(Shape)->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatio of median CPU times (same run):\n");
  reporter.Ratio("10,000 characters a frame: DejaVu 16 px / built-in", "BM_Outline_Cached",
                 "BM_BuiltIn_Cached");
  benchmark::Shutdown();
  return 0;
}
