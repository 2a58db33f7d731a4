// Skeletal animation: 100 animated copies of a 2,000-vertex, 20-bone model
// posed by UpdateWorld each frame.
//
// Baseline, measured in the same run: a plain matrix-palette skinning loop
// over the same vertices, bone numbers and weights, with the palettes already
// computed (the least work any skinning must do per frame).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/model/model.h"
#include "engine/ostrel.h"
#include "media/ram_stream.h"
#include "tests/engine/model/kvx_samples.h"

namespace {

// Shared by the sample model, the copy count, and both benchmarks' items-processed counts.
constexpr int kCopies = 100, kVertices = 2000, kBones = 20, kFrames = 60;

// Owns every mesh it creates and frees them in its destructor. Each benchmark builds its own Herd
// outside the timed loop.
struct Herd {
  std::vector<TMesh*> meshes;

  Herd() {
    InitEngine();
    // The sample model is written to KVX bytes and read back through a RAM stream, so it takes the
    // same loading path as a file.
    const std::vector<uint8_t> bytes = WriteKvx(kvx_samples::ColumnModel(kVertices, kBones, kFrames));
    Ref<TRamStream> stream = TRamStream::Create(bytes.data(), int(bytes.size()));
    TMesh* model = TModel::ReadKVX(*stream, "", nullptr);
    meshes.push_back(model);
    for (int i = 1; i < kCopies; ++i) meshes.push_back(dynamic_cast<TMesh*>(CopyEntity(model)));
    for (size_t i = 0; i < meshes.size(); ++i) {
      // Copies are laid out on a 10 x 10 grid, 3 units apart. For example, i = 37 sits at x = 21,
      // z = 9.
      PositionEntity(meshes[i], float(i % 10) * 3, 0, float(i / 10) * 3);
      // Speed runs from 0.5 for i = 0 to 1.49 for i = 99, so the copies stay out of phase.
      Animate(meshes[i], 1, 0.5f + 0.01f * float(i));
    }
  }
  ~Herd() {
    for (TMesh* mesh : meshes) FreeEntity(mesh);
  }
};

void BM_UpdateWorldAnimation(benchmark::State& state) {
  Herd herd;
  for (auto _ : state) {
    UpdateWorld();
    // Reading an animated vertex keeps the work UpdateWorld does observable.
    benchmark::DoNotOptimize(herd.meshes.back()->anim_surf_list[0]->vert_coords[0]);
  }
  state.SetItemsProcessed(state.iterations() * kCopies * kVertices);
}
BENCHMARK(BM_UpdateWorldAnimation)->Unit(benchmark::kMicrosecond);

// Baseline: the same skinning as a flat loop over prepared arrays.
void BM_MatrixPaletteSkinning(benchmark::State& state) {
  Herd herd;
  const TMesh& mesh = *herd.meshes[0];
  // Rest positions come from surf_list. Bone numbers and weights come from the animated surface.
  const TSurface& rest = *(*mesh.surf_list)[0];
  const TSurface& anim = *mesh.anim_surf_list[0];
  const size_t n = size_t(rest.no_verts);
  struct Influence {
    int bone[4];
    float weight[4];
  };
  std::vector<Influence> influences(n);
  for (size_t i = 0; i < n; ++i) {
    influences[i] = {
        {anim.vert_bone1_no[i], anim.vert_bone2_no[i], anim.vert_bone3_no[i], anim.vert_bone4_no[i]},
        {anim.vert_weight1[i], anim.vert_weight2[i], anim.vert_weight3[i], anim.vert_weight4[i]}};
  }
  // Each copy has kBones + 1 = 21 matrices of 12 floats: three rows of four, with translation in
  // the fourth column. Bone numbers index them directly, and bone 0 marks an unused slot. All
  // matrices start as identity; diagonal offsets are 0, 5 and 10.
  std::vector<float> palettes(size_t(kCopies) * (kBones + 1) * 12, 0.0f);
  for (size_t c = 0; c < size_t(kCopies); ++c)
    for (size_t b = 0; b <= size_t(kBones); ++b)
      for (int j = 0; j < 3; ++j) palettes[(c * (kBones + 1) + b) * 12 + size_t(j) * 4 + size_t(j)] = 1.0f;
  const std::vector<float> in(rest.vert_coords.begin(), rest.vert_coords.begin() + std::ptrdiff_t(n * 3));
  std::vector<float> out(size_t(kCopies) * n * 3);
  for (auto _ : state) {
    for (size_t c = 0; c < size_t(kCopies); ++c) {
      const float* palette = &palettes[c * (kBones + 1) * 12];
      float* o = &out[c * n * 3];
      for (size_t i = 0; i < n; ++i) {
        const Influence& f = influences[i];
        const float x = in[i * 3], y = in[i * 3 + 1], z = in[i * 3 + 2];
        float r[3] = {0, 0, 0};
        // Influences are read in order until the first bone number 0, at most four.
        for (int k = 0; k < 4 && f.bone[k] != 0; ++k) {
          const float* m = palette + size_t(f.bone[k]) * 12;
          for (int j = 0; j < 3; ++j)
            r[j] += f.weight[k] * (m[j * 4] * x + m[j * 4 + 1] * y + m[j * 4 + 2] * z + m[j * 4 + 3]);
        }
        o[i * 3] = r[0], o[i * 3 + 1] = r[1], o[i * 3 + 2] = r[2];
      }
    }
    benchmark::DoNotOptimize(out.data());
    // Makes the writes to out count as observed, so the loop is not dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCopies * kVertices);
}
BENCHMARK(BM_MatrixPaletteSkinning)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
