// Pooled OpenAL sources and the OpenAL session they belong to.
//
// A session is the life of one OpenAL context, from a driver's Startup to its
// Shutdown. Buffer and source names are only meaningful inside the session
// that made them: a later context hands out the same numbers for other
// objects. Sounds, sources and channels therefore remember their session and
// leave OpenAL alone once it has ended.
//
// The pool is a list, newest first, of sources that may be taken for a new
// channel once they have stopped (or were given back by Stop). A source
// generated once lives for the rest of the session; it moves between channels
// through the pool, and its `seq` goes up each time it is taken so that the
// channel that held it stops being current. Main thread only.
#pragma once

#include "core/object.h"

class TOpenALSound;

class TOpenALSource : public Object {
 public:
  // Generates one OpenAL source in the current session; _id stays 0 when that
  // fails.
  static Ref<TOpenALSource> Create();
  ~TOpenALSource() override;

  // State queries; all 0 for a source without a name or from an ended session.
  int Playing() const;
  // Paused, or never played since the last rewind.
  int Paused() const;
  // Playing, paused or initial: only a stopped source is inactive.
  int Active() const;
  // True while the source's session is the current one.
  bool Live() const;

  // Stops the source, detaches its buffer and drops its sound.
  void Clear();

  Ref<TOpenALSource> _succ;  // next source in the pool
  unsigned int _id = 0;      // the OpenAL source name
  int seq = 0;
  Ref<TOpenALSound> _sound;
  int _released = 0;  // given back by Stop on a channel from AllocChannel
  int _session = 0;
};

// The current session: 0 when no OpenAL driver is running.
int OpenALSession();
// Starts a new session; the driver has made its context current.
void BeginOpenALSession();
// Clears every pooled source and forgets the pool; ends the session.
void EndOpenALSession();

// Takes the first pooled source that was given back or has stopped out of
// the pool: its seq goes up, it is rewound, its buffer detached and its sound
// dropped. Null when there is none.
Ref<TOpenALSource> TakePooledOpenALSource();
// Puts the source at the head of the pool.
void PoolOpenALSource(TOpenALSource* source);
