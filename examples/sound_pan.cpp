// Plays a looping tone and pans it from the left speaker to the right and back
// over four seconds, then stops. The tone is synthesised into an audio sample;
// the software mixer plays it on the default output device.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <thread>

#include "audio/audio_driver.h"
#include "audio/audio_module.h"
#include "audio/audio_sample.h"
#include "core/core_module.h"

namespace {

// One second of a 440 Hz sine at 44100 Hz, mono 16-bit: a whole number of
// periods, so it loops without a click.
Ref<TAudioSample> Tone() {
  constexpr int kHertz = 44100;
  Ref<TAudioSample> sample = CreateAudioSample(kHertz, kHertz, SF_MONO16LE);
  auto* out = reinterpret_cast<int16_t*>(sample->samples);
  for (int i = 0; i < kHertz; ++i)
    out[i] = int16_t(12000 * std::sin(2 * std::numbers::pi * 440.0 * i / kHertz));
  return sample;
}

}  // namespace

int main() {
  InitCore();
  InitAudio();
  InitMixwellAudio();

  const Ref<TSound> sound = LoadSound(Tone(), SOUND_LOOPING);
  if (!sound) return 1;
  const Ref<TChannel> channel = CueSound(sound.get());
  SetChannelPan(channel.get(), -1);
  ResumeChannel(channel.get());

  // Pan -1 (left) to +1 (right) and back, in steps of 20 ms.
  constexpr int kSteps = 200;
  for (int step = 0; step <= kSteps; ++step) {
    const float t = float(step) / kSteps;
    SetChannelPan(channel.get(), t < 0.5f ? 4 * t - 1 : 3 - 4 * t);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  StopChannel(channel.get());
  std::puts("done");
  return 0;
}
