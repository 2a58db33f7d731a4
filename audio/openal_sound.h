// A sound of the OpenAL driver: one OpenAL buffer holding the sample's frames.
#pragma once

#include "audio/audio_driver.h"

class TOpenALSound : public TSound {
 public:
  // Big-endian 16-bit samples are converted to little-endian ones first. Null
  // when no OpenAL driver is running, for a sample without a valid format or
  // when the buffer cannot be made or filled (OpenAL reports an error).
  static Ref<TOpenALSound> Create(TAudioSample* sample, int flags);
  // Deletes the buffer, unless its OpenAL session has ended.
  ~TOpenALSound() override;

  // channel is used when it is an OpenAL channel; otherwise a fresh one is
  // made. Null when the sound's session has ended.
  Ref<TChannel> Cue(TChannel* channel) override;
  Ref<TChannel> Play(TChannel* channel) override;

  unsigned int _buffer = 0;
  int _loop = 0;  // 1 when made with SOUND_LOOPING
  int _session = 0;
};
