// Writes small valid fonts into the folder given as argv[1]: BDF bitmap fonts
// made here, and cut-down copies of Debian's DejaVu TrueType fonts (read from
// where fonts-dejavu-core installs them) that keep only the tables FreeType
// needs to draw and only their first glyphs.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/fonts/bdf_writer.h"
#include "tests/fuzz/seed_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Get(const Bytes& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | (at + size_t(i) < b.size() ? b[at + size_t(i)] : 0);
  return v;
}

void Put(Bytes& b, size_t at, uint32_t v, int n) {
  for (int i = n - 1; i >= 0; --i, v >>= 8) b[at + size_t(i)] = uint8_t(v);
}

// The font with only its outline, metric and mapping tables, and
// only glyphs 0 ... keep - 1. Characters mapped to later glyphs stay in the
// character map: they name glyphs the font no longer has. Empty when the file
// is not a TrueType font this can cut.
Bytes CutTrueType(const Bytes& font, unsigned keep) {
  static const char* const kTables[] = {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp"};
  std::map<std::string, Bytes> tables;
  const unsigned count = Get(font, 4, 2);
  for (unsigned i = 0; i < count; ++i) {
    const size_t record = 12 + 16 * size_t(i);
    const std::string tag(font.begin() + long(record), font.begin() + long(record + 4));
    const size_t offset = Get(font, record + 8, 4), length = Get(font, record + 12, 4);
    if (offset + length > font.size()) return {};
    for (const char* wanted : kTables)
      if (tag == wanted)
        tables[tag] = Bytes(font.begin() + long(offset), font.begin() + long(offset + length));
  }
  if (tables.size() != std::size(kTables)) return {};
  Bytes &head = tables["head"], &maxp = tables["maxp"], &hhea = tables["hhea"];
  keep = std::min(keep, Get(maxp, 4, 2));
  Put(maxp, 4, keep, 2);
  const bool long_offsets = Get(head, 50, 2) == 1;
  const int entry = long_offsets ? 4 : 2;
  const size_t glyf_end = Get(tables["loca"], keep * size_t(entry), entry) * (long_offsets ? 1 : 2);
  tables["loca"].resize((keep + 1) * size_t(entry));
  tables["glyf"].resize(glyf_end);
  const unsigned metrics = std::min(keep, Get(hhea, 34, 2));
  Put(hhea, 34, metrics, 2);
  tables["hmtx"].resize(metrics * 4 + (keep - metrics) * 2);

  const unsigned n = unsigned(tables.size());
  unsigned power = 1, log2 = 0;
  while (power * 2 <= n) power *= 2, ++log2;
  Bytes out(12 + 16 * n);
  Put(out, 0, 0x00010000, 4);
  Put(out, 4, n, 2);
  Put(out, 6, power * 16, 2);
  Put(out, 8, log2, 2);
  Put(out, 10, n * 16 - power * 16, 2);
  unsigned i = 0;
  for (auto& [tag, data] : tables) {  // std::map keeps the tags sorted, as the directory must be
    const size_t record = 12 + 16 * size_t(i++);
    uint32_t sum = 0;
    data.resize((data.size() + 3) / 4 * 4, 0);
    for (size_t at = 0; at < data.size(); at += 4) sum += Get(data, at, 4);
    for (int k = 0; k < 4; ++k) out[record + size_t(k)] = uint8_t(tag[size_t(k)]);
    Put(out, record + 4, sum, 4);
    Put(out, record + 8, uint32_t(out.size()), 4);
    Put(out, record + 12, uint32_t(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

int main(int argc, char** argv) {
  SeedWriter seeds(argc, argv);
  seeds.Write("sample10.bdf", MakeBdf(SampleBdf(10)));
  seeds.Write("sample16.bdf", MakeBdf(SampleBdf(16)));
  const std::string dir = "/usr/share/fonts/truetype/dejavu/";
  int cut = 0;
  for (const char* name : {"DejaVuSans", "DejaVuSansMono"}) {
    const Bytes font = ReadFile(dir + name + ".ttf");
    for (unsigned keep : {8u, 100u}) {
      const Bytes small = CutTrueType(font, keep);
      if (small.empty()) continue;
      seeds.Write(std::string(name) + "-" + std::to_string(keep) + ".ttf", small);
      ++cut;
    }
  }
  if (cut == 0) std::fprintf(stderr, "no DejaVu fonts in %s: only the BDF seeds were written\n", dir.c_str());
  return 0;
}
