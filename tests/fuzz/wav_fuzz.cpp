// The WAV reader, alone in the audio reader chain, through LoadAudioSample
// from a memory stream. A sample that comes back must be consistent, fully
// readable, the same on a second load, and come back unchanged from the
// standard format.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "audio/audio_module.h"
#include "audio/audio_sample_loader.h"
#include "media/media_module.h"
#include "media/ram_stream.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

Ref<TAudioSample> Load(const uint8_t* data, size_t size) {
  return LoadAudioSample(Ref<TStream>(CreateRamStream(data, int(size))));
}

size_t Bytes(const TAudioSample* s) { return size_t(s->length) * size_t(BytesPerSample[s->format]); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitMedia();
  InitWavAudioLoader();
  if (size > size_t(INT_MAX)) return 0;
  Ref<TAudioSample> sample = Load(data, size);
  if (!sample) return 0;
  FUZZ_CHECK(sample->format >= SF_MONO8 && sample->format <= SF_STEREO16BE);
  FUZZ_CHECK(sample->length >= 0 && sample->hertz > 0);
  FUZZ_CHECK(Bytes(sample.get()) <= size);
  FUZZ_CHECK(sample->capacity == int(Bytes(sample.get())));
  if (sample->length == 0) return 0;
  Ref<TAudioSample> again = Load(data, size);
  FUZZ_CHECK(again && again->format == sample->format && again->length == sample->length);
  FUZZ_CHECK(std::memcmp(again->samples, sample->samples, Bytes(sample.get())) == 0);
  Ref<TAudioSample> standard = sample->Convert(SF_STDFORMAT);
  FUZZ_CHECK(standard && standard->length == sample->length);
  Ref<TAudioSample> back = standard->Convert(sample->format);
  FUZZ_CHECK(back && back->length == sample->length);
  // Every format the reader gives comes back unchanged from the standard one.
  FUZZ_CHECK(std::memcmp(back->samples, sample->samples, Bytes(sample.get())) == 0);
  return 0;
}
