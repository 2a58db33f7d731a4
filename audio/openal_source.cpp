#include "audio/openal_source.h"

#include <AL/al.h>

#include "audio/openal_sound.h"

namespace {

int session = 0;       // the running session, 0 when none
int last_session = 0;  // sessions are numbered, never reused
Ref<TOpenALSource> pool;

int State(const TOpenALSource& source) {
  if (!source.Live()) return AL_STOPPED;
  ALint state = AL_STOPPED;
  alGetSourcei(source._id, AL_SOURCE_STATE, &state);
  return state;
}

}  // namespace

int OpenALSession() { return session; }

void BeginOpenALSession() { session = ++last_session; }

void EndOpenALSession() {
  // Each pooled source gives up its buffer while the context still exists, so
  // that the sounds can delete theirs; the sources go with the context.
  for (Ref<TOpenALSource> s = pool; s; s = s->_succ) s->Clear();
  // Unlinked one by one: letting the head go would free a long list
  // recursively.
  while (pool) pool = Ref<TOpenALSource>(pool->_succ);
  session = 0;
}

Ref<TOpenALSource> TOpenALSource::Create() {
  Ref<TOpenALSource> source = MakeRef<TOpenALSource>();
  source->_session = session;
  if (session == 0) return source;
  alGetError();
  ALuint id = 0;
  alGenSources(1, &id);
  if (alGetError() == AL_NO_ERROR) source->_id = id;
  return source;
}

TOpenALSource::~TOpenALSource() = default;

bool TOpenALSource::Live() const { return _id != 0 && _session != 0 && _session == session; }

int TOpenALSource::Playing() const { return State(*this) == AL_PLAYING; }

int TOpenALSource::Paused() const {
  const int state = State(*this);
  return state == AL_PAUSED || state == AL_INITIAL;
}

int TOpenALSource::Active() const { return State(*this) != AL_STOPPED; }

void TOpenALSource::Clear() {
  if (Live()) {
    alSourceStop(_id);
    alSourcei(_id, AL_BUFFER, 0);
    alGetError();
  }
  _sound = nullptr;
}

Ref<TOpenALSource> TakePooledOpenALSource() {
  TOpenALSource* prev = nullptr;
  for (TOpenALSource* s = pool; s; prev = s, s = s->_succ) {
    if (!s->_released && s->Active()) continue;
    Ref<TOpenALSource> taken = s;
    if (prev) {
      prev->_succ = taken->_succ;
    } else {
      pool = taken->_succ;
    }
    taken->_succ = nullptr;
    ++taken->seq;
    taken->Clear();
    if (taken->Live()) alSourceRewind(taken->_id);
    return taken;
  }
  return nullptr;
}

void PoolOpenALSource(TOpenALSource* source) {
  source->_succ = pool;
  pool = source;
}
