// Stream locations: the input is a location string ("proto::path", nested
// protocols, plain file names) opened through the factory chain, read to the
// end in every way a stream offers, and handed to the picture and sound
// reader chains, which is how the program loads "incbin::" resources.
//
// File names stay inside a scratch folder made at start, which is the working
// directory while an input runs: a location with a slash or a backslash is
// skipped, and nothing is ever opened for writing alone (that would create or
// truncate files).
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/audio_module.h"
#include "audio/audio_sample_loader.h"
#include "media/bmp_loader.h"
#include "media/media_module.h"
#include "media/png_loader.h"
#include "media/resources.h"
#include "media/stream_exception.h"
#include "tests/audio/wav_fixture.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/pixmap_check.h"
#include "tests/media/bmp_writer.h"
#include "tests/media/png_writer.h"

using namespace std::string_literals;

namespace {

// Registered once; the registry keeps pointers to these bytes.
struct Fixtures {
  std::vector<uint8_t> bmp =
      MakeBmp({.width = 2, .height = 1, .bits = 24, .rows = {{1, 2, 3, 4, 5, 6, 0, 0}}});
  PngBytes png = MakePng({.width = 1, .height = 1, .colour_type = 2, .rows = {{7, 8, 9}}});
  std::string wav = wav::Riff(wav::Fmt(1, 8000, 8) + wav::Chunk("data", "\x10\x80\xF0"s));
  std::string text = "line one\r\nline two\n\0after nul"s;
};

std::filesystem::path scratch;
int home = -1;  // the working directory the fuzzer runs in, as an open folder

void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
}

// A folder of the target's own, with one file in it.
void MakeScratch() {
  std::string dir = (std::filesystem::temp_directory_path() / "ostrel-location-fuzz-XXXXXX").string();
  FUZZ_CHECK(mkdtemp(dir.data()) != nullptr);
  scratch = dir;
  std::atexit(RemoveScratch);
  std::ofstream(scratch / "file.bin", std::ios::binary) << "BM-not-really-a-picture";
  home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  FUZZ_CHECK(home >= 0);
}

// File names are taken in the scratch folder while one input runs; libFuzzer's
// own relative paths need the old working directory back afterwards.
class InScratch {
 public:
  InScratch() { FUZZ_CHECK(chdir(scratch.c_str()) == 0); }
  ~InScratch() { FUZZ_CHECK(fchdir(home) == 0); }
  InScratch(const InScratch&) = delete;
  InScratch& operator=(const InScratch&) = delete;
};

void Start() {
  static bool done = false;
  if (done) return;
  done = true;
  InitMedia();
  InitBMPLoader();
  InitPNGLoader();
  InitWavAudioLoader();
  static const Fixtures f;
  RegisterResource("pic.bmp", f.bmp.data(), int(f.bmp.size()));
  RegisterResource("pic.png", f.png.data(), int(f.png.size()));
  RegisterResource("snd.wav", f.wav.data(), int(f.wav.size()));
  RegisterResource("text", f.text.data(), int(f.text.size()));
  RegisterResource("", f.text.data(), 0);
  MakeScratch();
}

// Reads the whole stream with Read, then again from the start with lines and
// typed reads; positions must follow the bytes read.
void ReadEverything(TStream* s) {
  const int start = s->Pos(), size = s->Size();
  char buf[512];
  int64_t total = 0;
  for (int n; (n = s->Read(buf, int(sizeof buf))) > 0 && total < (1 << 20);) total += n;
  if (start >= 0) {
    FUZZ_CHECK(s->Pos() == start + total);
    FUZZ_CHECK(size <= 0 || start + total <= size);
  }
  if (s->Seek(0) != 0) return;
  for (int i = 0; i < 8 && !s->Eof(); ++i) s->ReadLine();
  s->Seek(0);
  try {
    for (int i = 0; i < 64; ++i) {
      s->ReadShort();
      s->ReadInt();
      s->ReadDouble();
    }
  } catch (const TStreamException&) {
  }
  s->Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Start();
  const std::string location(reinterpret_cast<const char*>(data), size);
  if (location.find_first_of("/\\") != std::string::npos) return 0;
  InScratch in_scratch;
  if (Ref<TStream> s = ReadStream(location)) ReadEverything(s.get());
  if (Ref<TStream> s = OpenStream(location, 1, 1)) ReadEverything(s.get());
  if (Ref<TPixmap> p = LoadPixmap(location)) CheckPixmapShape(p.get());
  if (Ref<TAudioSample> a = LoadAudioSample(location)) FUZZ_CHECK(a->length >= 0);
  return 0;
}
