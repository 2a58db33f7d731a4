// Reading a 10 MB UTF-8 text file line by line: a UTF-8 text stream's
// ReadLine ("utf8::" prefix) against the plain stream's ReadLine over the same
// bytes, in the same run; from the file and from memory. Reports lines per
// second and the ratio of median CPU times.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench/ratio_reporter.h"
#include "media/ram_stream.h"
#include "media/text_stream.h"
#include "media/text_stream_factory.h"

namespace {

constexpr size_t kFileBytes = 10 << 20;

// Lines of 0 to 119 characters drawn with the scenarios' generator: mostly
// ASCII letters and spaces, one in eight a two- or three-byte character.
std::string MakeText(int* lines) {
  uint64_t state = 12345;
  auto draw = [&] {
    state = (state * 1103515245 + 12345) % (uint64_t(1) << 31);
    return double(state) / double(uint64_t(1) << 31);
  };
  static const char* const kWide[] = {"\u00E9", "\u00DF", "\u0416", "\u20AC", "\u4E2D"};
  std::string text;
  *lines = 0;
  while (text.size() < kFileBytes) {
    const int length = int(draw() * 120);
    for (int i = 0; i < length; ++i) {
      const double u = draw();
      if (u < 0.125) {
        text += kWide[int(u * 40)];
      } else {
        text += u < 0.25 ? ' ' : char('a' + int(u * 100) % 26);
      }
    }
    text += "\r\n";
    ++*lines;
  }
  return text;
}

struct Data {
  std::string text, path;
  int lines = 0;
  ~Data() { std::remove(path.c_str()); }
};

const Data& D() {
  static const Data data = [] {
    Data d;
    d.text = MakeText(&d.lines);
    d.path =
        (std::filesystem::temp_directory_path() / ("ostrel_text_bench_" + std::to_string(getpid()) + ".txt"))
            .string();
    std::ofstream(d.path, std::ios::binary) << d.text;
    return d;
  }();
  return data;
}

// Reads every line; the count must be the one written.
void ReadAll(benchmark::State& state, const std::function<Ref<TStream>()>& open) {
  int lines = 0;
  for (auto _ : state) {
    Ref<TStream> s = open();
    lines = 0;
    while (!s->Eof()) {
      benchmark::DoNotOptimize(s->ReadLine());
      ++lines;
    }
    s->Close();
  }
  if (lines != D().lines) state.SkipWithError("wrong number of lines");
  state.counters["lines_per_s"] =
      benchmark::Counter(double(D().lines) * double(state.iterations()), benchmark::Counter::kIsRate);
}

Ref<TStream> Memory() { return CreateRamStream(D().text.data(), int(D().text.size())); }

void BM_Text_Utf8File(benchmark::State& state) {
  ReadAll(state, [] { return ReadStream("utf8::" + D().path); });
}
void BM_Text_PlainFile(benchmark::State& state) {
  ReadAll(state, [] { return ReadStream(D().path); });
}
void BM_Text_Utf8Memory(benchmark::State& state) {
  ReadAll(state, [] { return Ref<TStream>(TTextStream::Create(Memory(), TTextStream::UTF8)); });
}
void BM_Text_PlainMemory(benchmark::State& state) {
  ReadAll(state, [] { return Memory(); });
}

void Shape(benchmark::internal::Benchmark* b) {
  b->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_Text_Utf8File)->Apply(Shape);
BENCHMARK(BM_Text_PlainFile)->Apply(Shape);
BENCHMARK(BM_Text_Utf8Memory)->Apply(Shape);
BENCHMARK(BM_Text_PlainMemory)->Apply(Shape);

// The ratios the targets are stated in, from the medians of this run.
void PrintRatios(const MedianReporter& reporter) {
  std::printf("\n%d lines, %zu bytes. Ratios of median CPU times (same run):\n", D().lines, D().text.size());
  reporter.Ratio("UTF-8 text stream / plain ReadLine, file", "BM_Text_Utf8File", "BM_Text_PlainFile");
  reporter.Ratio("UTF-8 text stream / plain ReadLine, memory", "BM_Text_Utf8Memory", "BM_Text_PlainMemory");
}

}  // namespace

int main(int argc, char** argv) {
  InitTextStreams();
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  benchmark::Shutdown();
  return 0;
}
