// Decoding a 60-second stereo Ogg Vorbis file from memory through
// LoadAudioSample (the reader chain, the stream callbacks, a fresh sample per
// load), against bare libvorbisfile decoding the same bytes with memory
// callbacks into a reused buffer, in the same run. Both must give the same
// frames. The alternating benchmark runs the two load by load, so that both
// see the same machine load, and reports the median CPU time of each and
// their ratio.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numbers>
#include <string>
#include <vector>

#include "audio/audio_module.h"
#include "audio/audio_sample_loader.h"
#include "media/media_module.h"
#include "media/ram_stream.h"
#include "tests/audio/ogg_fixture.h"

namespace {

constexpr int kRate = 44100, kSeconds = 60, kFrames = kRate * kSeconds;

// Left: a chirp from 200 to 2000 Hz repeating every second; right: two notes
// a fifth apart; both with a little noise, so that the codec has more than a
// pure tone to carry.
std::vector<int16_t> Music() {
  std::vector<int16_t> pcm(size_t(kFrames) * 2);
  uint64_t state = 12345;
  auto noise = [&] {
    state = (state * 1103515245 + 12345) % (uint64_t(1) << 31);
    return double(state) / double(uint64_t(1) << 31) - 0.5;
  };
  for (int i = 0; i < kFrames; ++i) {
    const double t = double(i % kRate) / kRate, s = double(i) / kRate;
    const double left = 12000 * std::sin(2 * std::numbers::pi * (200 * t + 900 * t * t)) + 600 * noise();
    const double right = 7000 * std::sin(2 * std::numbers::pi * 330 * s) +
                         5000 * std::sin(2 * std::numbers::pi * 495 * s) + 600 * noise();
    pcm[2 * size_t(i)] = int16_t(std::lrint(left));
    pcm[2 * size_t(i) + 1] = int16_t(std::lrint(right));
  }
  return pcm;
}

const std::string& File() {
  static const std::string file = oggtest::EncodeOgg(Music(), 2, kRate);
  return file;
}

struct Memory {
  const std::string* bytes;
  size_t pos;
};

size_t MemRead(void* ptr, size_t size, size_t count, void* source) {
  auto* m = static_cast<Memory*>(source);
  const size_t n = std::min(size * count, m->bytes->size() - m->pos) / size;
  std::memcpy(ptr, m->bytes->data() + m->pos, n * size);
  m->pos += n * size;
  return n;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
  auto* m = static_cast<Memory*>(source);
  const int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? int64_t(m->pos)
                                            : int64_t(m->bytes->size());
  const int64_t target = base + offset;
  if (target < 0 || target > int64_t(m->bytes->size())) return -1;
  m->pos = size_t(target);
  return 0;
}

long MemTell(void* source) { return long(static_cast<Memory*>(source)->pos); }

// Bare libvorbisfile into buffer; the frames decoded.
long DecodeBare(std::vector<int16_t>& buffer) {
  Memory m{&File(), 0};
  OggVorbis_File vf;
  if (ov_open_callbacks(&m, &vf, nullptr, 0, ov_callbacks{MemRead, MemSeek, nullptr, MemTell}) != 0)
    return -1;
  char* out = reinterpret_cast<char*>(buffer.data());
  long left = long(buffer.size() * 2), got = 0;
  int bitstream = 0;
  while (left > 0 && (got = ov_read(&vf, out, int(left), 0, 2, 1, &bitstream)) > 0) {
    out += got;
    left -= got;
  }
  ov_clear(&vf);
  return long(buffer.size() * 2 - size_t(left)) / 4;
}

Ref<TAudioSample> DecodeOurs() {
  const std::string& file = File();
  return LoadAudioSample(Ref<TStream>(CreateRamStream(file.data(), int(file.size()))));
}

// Modules started and the file encoded before any timing.
void Setup() {
  InitMedia();
  InitAudio();
  InitOggAudioLoader();
  InitWavAudioLoader();
  File();
}

// Ours must decode the frames bare libvorbisfile decodes, or the timing means
// nothing.
void Check(benchmark::State& state, const TAudioSample* s) {
  std::vector<int16_t> bare(size_t(kFrames) * 2);
  const bool ok = DecodeBare(bare) == kFrames && s && s->length == kFrames && s->format == SF_STEREO16LE &&
                  std::memcmp(s->samples, bare.data(), bare.size() * 2) == 0;
  if (!ok) state.SkipWithError("LoadAudioSample's frames differ from libvorbisfile's");
  state.counters["ogg_bytes"] = double(File().size());
}

void BM_Ogg_LoadAudioSample(benchmark::State& state) {
  Setup();
  Ref<TAudioSample> s;
  for (auto _ : state) {
    s = DecodeOurs();
    benchmark::DoNotOptimize(s.get());
  }
  Check(state, s);
}

void BM_Ogg_BareVorbisfile(benchmark::State& state) {
  Setup();
  std::vector<int16_t> buffer(size_t(kFrames) * 2);
  for (auto _ : state) {
    if (DecodeBare(buffer) != kFrames) state.SkipWithError("bare decode");
    benchmark::DoNotOptimize(buffer.data());
  }
}

double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BM_Ogg_Alternating(benchmark::State& state) {
  Setup();
  std::vector<int16_t> buffer(size_t(kFrames) * 2);
  std::vector<double> ours, bare;
  Ref<TAudioSample> s;
  for (auto _ : state) {
    const double t0 = ThreadCpuMs();
    s = DecodeOurs();
    const double t1 = ThreadCpuMs();
    DecodeBare(buffer);
    const double t2 = ThreadCpuMs();
    ours.push_back(t1 - t0);
    bare.push_back(t2 - t1);
  }
  Check(state, s);
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  state.counters["ours_ms"] = median(ours);
  state.counters["libvorbisfile_ms"] = median(bare);
  state.counters["ratio"] = median(ours) / median(bare);
}

}  // namespace

BENCHMARK(BM_Ogg_LoadAudioSample)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ogg_BareVorbisfile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ogg_Alternating)->Unit(benchmark::kMillisecond)->Iterations(21);

BENCHMARK_MAIN();
