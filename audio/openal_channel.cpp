/*
 * Implements OpenAL channels on top of the pooled sources. Create takes a stopped or given-back
 * source from the pool, or generates a new one, and records the source's seq. Every later call
 * checks Current(), so a channel whose source has been taken again or whose session has ended does
 * nothing. Cue attaches a sound's buffer and looping; the sound's Play then unpauses it.
 */
#include "audio/openal_channel.h"

#include <AL/al.h>

#include <cmath>
#include <numbers>

#include "audio/openal_sound.h"

Ref<TOpenALChannel> TOpenALChannel::Create(int is_static) {
  Ref<TOpenALSource> source = TakePooledOpenALSource();
  if (!source) source = TOpenALSource::Create();
  Ref<TOpenALChannel> channel = MakeRef<TOpenALChannel>();
  channel->_source = source;
  channel->_seq = source->seq;
  channel->_static = is_static;
  if (!source->Live()) {
    // A seq one past the source's makes this channel never current, so all its calls do nothing.
    channel->_seq = source->seq + 1;
    return channel;
  }
  // These reset the gain, pitch and position that an earlier channel may have left on a reused
  // source.
  alSourcei(source->_id, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(source->_id, AL_GAIN, 1);
  alSourcef(source->_id, AL_PITCH, 1);
  alSource3f(source->_id, AL_POSITION, 0, 0, 1);
  alGetError();
  // A non-static channel pools its source straight away; TakePooledOpenALSource skips it while it
  // is active, so it comes back into service only once it stops.
  if (!is_static) {
    source->_released = 0;
    PoolOpenALSource(source);
  }
  return channel;
}

TOpenALChannel::~TOpenALChannel() {
  if (!Current()) return;
  if (_static) {
    Stop();
  } else if (!_source->Playing()) {
    _source->Clear();
  }
}

bool TOpenALChannel::Current() const { return _source && _source->Live() && _seq == _source->seq; }

void TOpenALChannel::Cue(TOpenALSound* sound) {
  if (!Current() || !sound || sound->_session != _source->_session) return;
  alSourceRewind(_source->_id);
  alSourcei(_source->_id, AL_LOOPING, sound->_loop ? AL_TRUE : AL_FALSE);
  alSourcei(_source->_id, AL_BUFFER, ALint(sound->_buffer));
  alGetError();
  // Only now may the previous sound go: its buffer is no longer attached.
  _source->_sound = sound;
}

void TOpenALChannel::Stop() {
  if (!Current()) return;
  // Raising seq first ends this channel's hold, so the channel is no longer current while the
  // source is cleared and pooled.
  ++_source->seq;
  _source->Clear();
  if (_static) {
    _source->_released = 1;
    PoolOpenALSource(_source);
  }
}

void TOpenALChannel::SetPaused(int paused) {
  if (!Current()) return;
  if (paused) {
    alSourcePause(_source->_id);
  } else if (_source->Paused()) {
    alSourcePlay(_source->_id);
  }
  alGetError();
}

void TOpenALChannel::SetVolume(float volume) {
  if (!Current()) return;
  alSourcef(_source->_id, AL_GAIN, volume);
  alGetError();
}

void TOpenALChannel::SetPan(float pan) {
  if (!Current()) return;
  // pan -1 gives angle -pi/2 and position (-1, 0, 0); 0 gives (0, 0, -1); +1 gives (1, 0, 0).
  const double a = pan * std::numbers::pi / 2;
  alSource3f(_source->_id, AL_POSITION, float(std::sin(a)), 0, float(-std::cos(a)));
  alGetError();
}

void TOpenALChannel::SetDepth(float) {}

void TOpenALChannel::SetRate(float rate) {
  if (!Current()) return;
  alSourcef(_source->_id, AL_PITCH, rate);
  alGetError();
}

int TOpenALChannel::Playing() { return Current() ? _source->Playing() : 0; }
