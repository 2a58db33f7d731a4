// The Ogg Vorbis reader, alone in the audio reader chain, through
// LoadAudioSample from a memory stream.
//
// Before the load every page that fits the input gets its correct checksum,
// so that mutations inside pages reach the decoder instead of stopping at the
// checksum test.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "audio/audio_module.h"
#include "audio/audio_sample_loader.h"
#include "media/media_module.h"
#include "media/ram_stream.h"

namespace {

// Ogg's page checksum: CRC-32, polynomial 0x04C11DB7, not reflected, starting
// at 0, over the page with its checksum field zeroed.
uint32_t PageCrc(const uint8_t* p, size_t n) {
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= uint32_t(p[i]) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

void RepairPageCrcs(std::vector<uint8_t>& file) {
  size_t at = 0;
  while (file.size() - at >= 27 && file[at] == 'O' && file[at + 1] == 'g' && file[at + 2] == 'g' &&
         file[at + 3] == 'S') {
    const size_t segments = file[at + 26];
    if (file.size() - at - 27 < segments) break;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += file[at + 27 + i];
    const size_t page = 27 + segments + body;
    if (page > file.size() - at) break;
    for (int i = 22; i < 26; ++i) file[at + i] = 0;
    const uint32_t crc = PageCrc(&file[at], page);
    for (int i = 0; i < 4; ++i) file[at + 22 + i] = uint8_t(crc >> (8 * i));
    at += page;
  }
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitMedia();
  InitOggAudioLoader();
  std::vector<uint8_t> file(data, data + size);
  RepairPageCrcs(file);
  Ref<TAudioSample> s = LoadAudioSample(Ref<TStream>(CreateRamStream(file.data(), int(file.size()))));
  if (!s) return 0;
  Check(s->format == SF_MONO16LE || s->format == SF_STEREO16LE, "format 2 or 5");
  Check(s->hertz >= 1 && s->hertz <= 1000000, "rate in range");
  Check(s->length >= 0 && s->capacity == s->length * BytesPerSample[s->format], "capacity matches frames");
  // Every decoded byte must be there to read.
  unsigned sum = 0;
  for (int i = 0; i < s->capacity; ++i) sum += s->samples[i];
  volatile unsigned sink = sum;
  (void)sink;
  return 0;
}
