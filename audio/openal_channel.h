// A channel of the OpenAL driver: one pooled source while the channel is
// current.
//
// A channel is current while its `_seq` equals its source's `seq` (and the
// source's session runs); once the source has been taken for another channel,
// or the channel stopped, every operation does nothing and Playing is 0. A
// channel made for a play without a channel puts its source back in the pool
// at once, so the source returns to service when it stops; a channel from
// AllocChannel (static) keeps its source out of the pool until Stop.
//
// Volume is the source's gain, pan its position about the listener, rate its
// pitch; depth is ignored.
#pragma once

#include "audio/audio_driver.h"
#include "audio/openal_source.h"

class TOpenALSound;

class TOpenALChannel : public TChannel {
 public:
  // Takes a source from the pool or generates one. When no source can be had
  // the channel is never current.
  static Ref<TOpenALChannel> Create(int is_static);
  // A static channel is stopped; a non-static one whose source has finished
  // gives it up, one whose source still plays leaves it playing.
  ~TOpenALChannel() override;

  // Rewinds the source and sets it up with the sound's buffer and looping.
  void Cue(TOpenALSound* sound);
  void Stop() override;
  // Paused: pauses. Not paused: plays a paused or never started source; a
  // playing or stopped one is left alone.
  void SetPaused(int paused) override;
  void SetVolume(float volume) override;
  // -1 left, 0 ahead, +1 right of the listener.
  void SetPan(float pan) override;
  void SetDepth(float depth) override;
  void SetRate(float rate) override;
  int Playing() override;

  bool Current() const;

  Ref<TOpenALSource> _source;
  int _seq = 0;
  int _static = 0;
};
