// P1: 10,000 ray picks among 1,000 cubes, each cube an entity picked by its
// triangles (pick mode 2).
//
// Two rows in one run: the engine's LinePick, and as the baseline a plain
// loop testing every ray against all 1,000 boxes in double precision, which
// is also the reference the engine's answers are checked against before the
// timing: rays starting inside a cube are left out (a one-sided picker does
// not see that cube), and of the others hit or miss must agree for 99.9 %,
// the cube for 99.5 % of the reference's hits, and the distances within 1e-3.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/ostrel.h"
#include "engine/scene/engine_lists.h"

namespace {

constexpr int kCubes = 1000;
constexpr int kRays = 10000;
constexpr double kLength = 500;

struct Rng {
  uint64_t state = 12345;
  double Uniform(double a, double b) {
    state = (state * 1103515245 + 12345) % (uint64_t{1} << 31);
    return a + (b - a) * (static_cast<double>(state) / 2147483648.0);
  }
};

struct Ray {
  double o[3], d[3];  // d of unit length
};

struct Scene {
  std::vector<TEntity*> cubes;
  std::vector<double> centres;  // 3 per cube, as the entities hold them
  std::vector<Ray> rays;
};

Scene MakeScene() {
  InitEngineLists();
  Scene scene;
  Rng rng;
  for (int c = 0; c < kCubes; ++c) {
    float p[3];
    for (float& v : p) v = float(rng.Uniform(-100, 100));
    TMesh* cube = CreateCube();
    PositionEntity(cube, p[0], p[1], p[2]);
    EntityPickMode(cube, 2);
    scene.cubes.push_back(cube);
    scene.centres.insert(scene.centres.end(), {p[0], p[1], p[2]});
  }
  for (int r = 0; r < kRays; ++r) {
    Ray ray;
    for (double& v : ray.o) v = rng.Uniform(-100, 100);
    do {
      for (double& v : ray.d) v = rng.Uniform(-1, 1);
    } while (ray.d[0] == 0 && ray.d[1] == 0 && ray.d[2] == 0);
    const double len = std::sqrt(ray.d[0] * ray.d[0] + ray.d[1] * ray.d[1] + ray.d[2] * ray.d[2]);
    for (double& v : ray.d) v /= len;
    scene.rays.push_back(ray);
  }
  return scene;
}

// The reference answer for one ray: the nearest box entered within the
// segment, or -1, and whether the ray starts inside a box.
struct Answer {
  int cube = -1;
  double distance = 0;
  bool inside = false;
};

Answer Reference(const Scene& scene, const Ray& ray) {
  Answer best;
  double nearest = kLength;
  for (int c = 0; c < kCubes; ++c) {
    double enter = -1e300, leave = 1e300;
    for (int a = 0; a < 3; ++a) {
      const double lo = scene.centres[size_t(c) * 3 + size_t(a)] - 1, hi = lo + 2;
      if (ray.d[a] == 0) {
        if (ray.o[a] < lo || ray.o[a] > hi) enter = 1e300;
        continue;
      }
      double t1 = (lo - ray.o[a]) / ray.d[a], t2 = (hi - ray.o[a]) / ray.d[a];
      if (t1 > t2) std::swap(t1, t2);
      enter = std::max(enter, t1);
      leave = std::min(leave, t2);
    }
    if (enter > leave || leave < 0) continue;
    if (enter < 0) {
      best.inside = true;
      continue;
    }
    if (enter <= nearest) {
      nearest = enter;
      best.cube = c;
      best.distance = enter;
    }
  }
  return best;
}

// One pick through the engine: the cube's index or -1, and the distance.
Answer EnginePick(const Scene& scene, const Ray& ray) {
  Answer a;
  TEntity* hit = LinePick(float(ray.o[0]), float(ray.o[1]), float(ray.o[2]), float(kLength * ray.d[0]),
                          float(kLength * ray.d[1]), float(kLength * ray.d[2]));
  if (hit) {
    a.cube = int(std::find(scene.cubes.begin(), scene.cubes.end(), hit) - scene.cubes.begin());
    a.distance = kLength * PickedTime();
  }
  return a;
}

// Compares the engine with the reference; false (with the reason in state)
// when it falls short.
bool Check(benchmark::State& state, const Scene& scene) {
  int compared = 0, agree = 0, ref_hits = 0, same_cube = 0, far_off = 0;
  double sum = 0;
  for (const Ray& ray : scene.rays) {
    const Answer want = Reference(scene, ray);
    if (want.inside) continue;
    const Answer got = EnginePick(scene, ray);
    ++compared;
    agree += (got.cube >= 0) == (want.cube >= 0);
    if (want.cube < 0) continue;
    ++ref_hits;
    sum += want.distance;
    if (got.cube == want.cube) {
      ++same_cube;
      far_off += std::fabs(got.distance - want.distance) > 1e-3;
    }
  }
  state.counters["rays_compared"] = compared;
  state.counters["reference_hits"] = ref_hits;
  state.counters["hit_or_miss_agree"] = double(agree) / compared;
  state.counters["same_cube"] = double(same_cube) / ref_hits;
  state.counters["reference_distance_sum"] = sum;
  if (agree < 0.999 * compared || same_cube < 0.995 * ref_hits || far_off > 0) {
    state.SkipWithError("the picks disagree with the reference");
    return false;
  }
  return true;
}

void BM_LinePick(benchmark::State& state) {
  const Scene scene = MakeScene();
  if (Check(state, scene)) {
    for (auto _ : state)
      for (const Ray& ray : scene.rays)
        benchmark::DoNotOptimize(LinePick(float(ray.o[0]), float(ray.o[1]), float(ray.o[2]),
                                          float(kLength * ray.d[0]), float(kLength * ray.d[1]),
                                          float(kLength * ray.d[2])));
    state.counters["rays_per_second"] =
        benchmark::Counter(double(kRays) * double(state.iterations()), benchmark::Counter::kIsRate);
  }
  ClearWorld();
}

void BM_BruteForceBoxes(benchmark::State& state) {
  const Scene scene = MakeScene();
  for (auto _ : state)
    for (const Ray& ray : scene.rays) benchmark::DoNotOptimize(Reference(scene, ray));
  state.counters["rays_per_second"] =
      benchmark::Counter(double(kRays) * double(state.iterations()), benchmark::Counter::kIsRate);
  ClearWorld();
}

BENCHMARK(BM_LinePick)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BruteForceBoxes)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
