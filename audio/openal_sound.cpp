/*
 * Makes OpenAL sounds by uploading a sample into one buffer tagged with the running session, and
 * plays them through OpenAL channels. The destructor and Cue compare that tag with the current
 * session, so a sound that outlives a driver restart leaves the new context's objects alone.
 */
#include "audio/openal_sound.h"

#include <AL/al.h>

#include "audio/openal_channel.h"
#include "audio/openal_source.h"

namespace {

// 0 means there is no OpenAL format; big-endian samples reach this only after conversion.
ALenum OpenALFormat(int format) {
  switch (format) {
    case SF_MONO8:
      return AL_FORMAT_MONO8;
    case SF_MONO16LE:
      return AL_FORMAT_MONO16;
    case SF_STEREO8:
      return AL_FORMAT_STEREO8;
    case SF_STEREO16LE:
      return AL_FORMAT_STEREO16;
    default:
      return 0;
  }
}

}  // namespace

Ref<TOpenALSound> TOpenALSound::Create(TAudioSample* sample, int flags) {
  if (!sample || OpenALSession() == 0) return nullptr;
  Ref<TAudioSample> source = sample;
  // Only the two 16-bit big-endian formats are converted; any other format is passed on and must
  // map to an OpenAL format.
  if (sample->format == SF_MONO16BE) source = sample->Convert(SF_MONO16LE);
  if (sample->format == SF_STEREO16BE) source = sample->Convert(SF_STEREO16LE);
  const ALenum format = source ? OpenALFormat(source->format) : 0;
  if (format == 0) return nullptr;

  Ref<TOpenALSound> sound = MakeRef<TOpenALSound>();
  sound->_loop = (flags & SOUND_LOOPING) ? 1 : 0;
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return nullptr;
  sound->_buffer = buffer;
  sound->_session = OpenALSession();
  // length counts frames, and BytesPerSample turns it into the byte size of the upload.
  alBufferData(buffer, format, source->samples, source->length * BytesPerSample[source->format],
               source->hertz);
  if (alGetError() != AL_NO_ERROR) return nullptr;  // the buffer goes with the sound
  return sound;
}

TOpenALSound::~TOpenALSound() {
  if (_buffer == 0 || _session != OpenALSession()) return;
  alDeleteBuffers(1, &_buffer);
  alGetError();
}

Ref<TChannel> TOpenALSound::Cue(TChannel* channel) {
  if (_session != OpenALSession()) return nullptr;
  Ref<TOpenALChannel> openal_channel = dynamic_cast<TOpenALChannel*>(channel);
  // A channel from another driver, or none at all, is replaced by a new non-static channel that
  // pools its source.
  if (!openal_channel) openal_channel = TOpenALChannel::Create(0);
  openal_channel->Cue(this);
  return openal_channel;
}

Ref<TChannel> TOpenALSound::Play(TChannel* channel) {
  Ref<TChannel> played = Cue(channel);
  // Cue left the source rewound, in the initial state, which SetPaused(0) treats as paused and
  // starts playing.
  if (played) played->SetPaused(0);
  return played;
}
