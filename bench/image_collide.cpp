// 2D image collisions: 1,000 CollideImage tests of a 64 x 64 image against a
// layer holding 100 copies of it, every copy and every test at its own place
// and angle on an 800 x 600 field (run under Xvfb: the collision layers need
// a current 2D context, though they draw nothing).
//
// The image is a ring (solid from radius 14 to 30 about its centre), so boxes
// often meet where only transparent pixels overlap. The baseline does the
// same 100,000 pair tests by brute force: for every pair whose boxes meet, each
// screen pixel of the shared box is mapped back into both images (double
// precision) and tested at its centre. Before the timing the two must agree on
// hit or miss for at least 99.5 % of the pairs (they may differ on pairs that
// only graze, where the scan conversion and pixel centres round apart).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

#include "bench/ratio_reporter.h"
#include "graphics/drav2d.h"
#include "graphics/gl_drav2d_driver.h"

namespace {

constexpr int kWidth = 800, kHeight = 600, kSize = 64, kStored = 100, kTests = 1000;

struct Lcg {
  uint64_t state = 12345;
  double Uniform(double a, double b) {
    state = (state * 1103515245 + 12345) % (uint64_t(1) << 31);
    return a + (b - a) * double(state) / double(uint64_t(1) << 31);
  }
};

struct Placement {
  int x, y;
  float angle;
};

bool RingTexel(int x, int y) {
  const double d = std::hypot(x + 0.5 - kSize / 2.0, y + 0.5 - kSize / 2.0);
  return d >= 14 && d <= 30;
}

Ref<TImage> Ring() {
  Ref<TPixmap> p = CreatePixmap(kSize, kSize, PF_RGBA8888);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) p->WritePixel(x, y, RingTexel(x, y) ? int(0xFFFFFFFFu) : 0);
  Ref<TImage> image = LoadImage(p, 0);
  MidHandleImage(image);
  return image;
}

struct Scene {
  std::vector<Placement> stored, tests;
  std::vector<Ref<Object>> tags;
};

Scene MakeScene() {
  Lcg lcg;
  Scene s;
  auto place = [&] {
    const int x = int(lcg.Uniform(0, kWidth)), y = int(lcg.Uniform(0, kHeight));
    return Placement{x, y, float(lcg.Uniform(0, 360))};
  };
  for (int i = 0; i < kStored; ++i) {
    s.stored.push_back(place());
    s.tags.push_back(Ref<Object>(new Object()));
  }
  for (int i = 0; i < kTests; ++i) s.tests.push_back(place());
  return s;
}

void FillLayer(const Scene& s, TImage* image) {
  ResetCollisions(0);
  for (int i = 0; i < kStored; ++i) {
    SetRotation(s.stored[i].angle);
    CollideImage(image, s.stored[i].x, s.stored[i].y, 0, 0, 1, s.tags[i]);
  }
}

// The brute-force pair test: a ring at p maps screen pixel centres back to its
// texels.
struct Placed {
  double x, y, c, s;
  double minx, miny, maxx, maxy;
  explicit Placed(const Placement& p) : x(p.x), y(p.y) {
    const double r = double(float(p.angle)) * std::numbers::pi / 180;
    c = std::cos(r), s = std::sin(r);
    const double half = kSize / 2.0, reach = half * (std::fabs(c) + std::fabs(s));
    minx = x - reach, maxx = x + reach, miny = y - reach, maxy = y + reach;
  }
  bool Solid(double px, double py) const {
    const double dx = px - x, dy = py - y;
    const double lx = c * dx + s * dy + kSize / 2.0, ly = -s * dx + c * dy + kSize / 2.0;
    if (lx < 0 || ly < 0 || lx >= kSize || ly >= kSize) return false;
    return RingTexel(int(lx), int(ly));
  }
};

bool BruteForcePair(const Placed& a, const Placed& b) {
  const double x0 = std::max(a.minx, b.minx), x1 = std::min(a.maxx, b.maxx);
  const double y0 = std::max(a.miny, b.miny), y1 = std::min(a.maxy, b.maxy);
  if (x0 > x1 || y0 > y1) return false;
  for (int py = int(std::floor(y0)); py <= int(std::floor(y1)); ++py)
    for (int px = int(std::floor(x0)); px <= int(std::floor(x1)); ++px)
      if (a.Solid(px + 0.5, py + 0.5) && b.Solid(px + 0.5, py + 0.5)) return true;
  return false;
}

int BruteForceTest(const std::vector<Placed>& stored, const Placed& t) {
  int hits = 0;
  for (const Placed& s : stored) hits += BruteForcePair(t, s);
  return hits;
}

bool OpenDisplay(benchmark::State& state) {
  InitGLDrav2D();
  SetGraphicsDriver(GLDrav2DDriver(), GFX_DOUBLE_BUFFER);
  if (Graphics(kWidth, kHeight, 0, 0, 0)) return true;
  state.SkipWithError("no display");
  return false;
}

// Both ways for every pair; false (with the reason in state) when they
// disagree too often.
bool Check(benchmark::State& state, const Scene& s, TImage* image) {
  FillLayer(s, image);
  std::vector<Placed> stored;
  for (const Placement& p : s.stored) stored.emplace_back(p);
  int agree = 0, engine_hits = 0, reference_hits = 0;
  for (const Placement& t : s.tests) {
    SetRotation(t.angle);
    const auto hits = CollideImage(image, t.x, t.y, 0, 1, 0);
    const Placed pt(t);
    for (int i = 0; i < kStored; ++i) {
      const bool engine = std::find(hits.begin(), hits.end(), s.tags[size_t(i)]) != hits.end();
      const bool reference = BruteForcePair(pt, stored[size_t(i)]);
      agree += engine == reference;
      engine_hits += engine;
      reference_hits += reference;
    }
  }
  const int pairs = kStored * kTests;
  state.counters["pairs_hit"] = engine_hits;
  state.counters["reference_pairs_hit"] = reference_hits;
  state.counters["agreement"] = double(agree) / pairs;
  if (agree < 0.995 * pairs || reference_hits == 0) {
    state.SkipWithError("CollideImage disagrees with the per-pixel reference");
    return false;
  }
  return true;
}

void BM_CollideImage(benchmark::State& state) {
  if (!OpenDisplay(state)) return;
  const Scene s = MakeScene();
  Ref<TImage> image = Ring();
  if (Check(state, s, image)) {
    FillLayer(s, image);
    for (auto _ : state)
      for (const Placement& t : s.tests) {
        SetRotation(t.angle);
        benchmark::DoNotOptimize(CollideImage(image, t.x, t.y, 0, 1, 0));
      }
    state.counters["tests_per_second"] =
        benchmark::Counter(double(kTests) * double(state.iterations()), benchmark::Counter::kIsRate);
  }
  ResetCollisions(0);
  EndGraphics();
}

void BM_BruteForcePixels(benchmark::State& state) {
  const Scene s = MakeScene();
  std::vector<Placed> stored;
  for (const Placement& p : s.stored) stored.emplace_back(p);
  for (auto _ : state)
    for (const Placement& t : s.tests) benchmark::DoNotOptimize(BruteForceTest(stored, Placed(t)));
  state.counters["tests_per_second"] =
      benchmark::Counter(double(kTests) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_CollideImage)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BruteForcePixels)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Ratio("CollideImage speed / per-pixel brute force (CPU)", "BM_BruteForcePixels",
                 "BM_CollideImage");
  benchmark::Shutdown();
  return 0;
}
