/*
 * Keeps the audio driver registry, picks the current driver, and passes the global sound and
 * channel calls on to it. Each TAudioDriver constructor pushes itself onto a singly linked list
 * through _succ, so the newest driver comes first. SetAudioDriver searches that list by name,
 * ignoring case, after shutting the old driver down, and falls back to the base driver made by
 * InitAudio. Calls that need a driver go through Driver(), which starts "Mixwell" on first use and
 * falls back to "Null" when it cannot. The channel helpers do nothing when given a null channel.
 */
#include "audio/audio_driver.h"

#include <algorithm>
#include <cctype>

#include "audio/audio_classes.h"
#include "audio/audio_module.h"
#include "audio/audio_sample_loader.h"
#include "core/debug_log.h"
#include "core/exit_handlers.h"

namespace {

TAudioDriver* driver_list = nullptr;
TAudioDriver* null_driver = nullptr;
TAudioDriver* current_driver = nullptr;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

TAudioDriver* Driver() {
  if (current_driver) return current_driver;
  // SetAudioDriver runs InitAudio and always leaves at least null_driver current, so Driver()
  // never returns null, even when both attempts fail.
  if (SetAudioDriver("Mixwell")) return current_driver;
  DebugLog("ERROR: Cannot start audio driver: Mixwell");
  SetAudioDriver("Null");
  return current_driver;
}

}  // namespace

void InitAudio() {
  // null_driver also serves as the done flag, so the class descriptors and the exit handler are
  // registered only once.
  if (null_driver) return;
  // The base driver registers itself through its constructor and is the fallback current driver;
  // it is never deleted.
  null_driver = new TAudioDriver();
  RegisterAudioClasses();
  OnExit([] {
    if (current_driver) {
      current_driver->Shutdown();
      current_driver = nullptr;
    }
  });
}

TAudioDriver::TAudioDriver() {
  Retain();  // the registry keeps every driver for the run
  // Pushing at the head keeps the list newest first: InitAudio followed by InitMixwellAudio gives
  // Mixwell, Mixwell CoreAudio, Null.
  _succ = driver_list;
  driver_list = this;
}

Ref<TSound> TAudioDriver::CreateSound(TAudioSample*, int) { return MakeRef<TSound>(); }
Ref<TChannel> TAudioDriver::AllocChannel() { return MakeRef<TChannel>(); }
Ref<TSound> TAudioDriver::LoadSound(const StreamLocation& url, int flags) { return TSound::Load(url, flags); }

Ref<TChannel> TSound::Play(TChannel*) { return MakeRef<TChannel>(); }
Ref<TChannel> TSound::Cue(TChannel*) { return MakeRef<TChannel>(); }

// A location that already carries a decoded sample is used as it is; otherwise the reader chain
// decodes the stream.
Ref<TSound> TSound::Load(const StreamLocation& url, int flags) {
  Ref<TAudioSample> sample = dynamic_cast<TAudioSample*>(url.object());
  if (!sample) sample = LoadAudioSample(url);
  if (!sample) {
    DebugLog("ERROR: Cannot load sound: " + (url.is_text() ? url.text() : std::string("(stream)")));
    return nullptr;
  }
  return Driver()->CreateSound(sample, flags);
}

TAudioDriver* AudioDriverList() { return driver_list; }
TAudioDriver* CurrentAudioDriver() { return current_driver; }

Ref<TSound> LoadSound(const StreamLocation& url, int flags) { return Driver()->LoadSound(url, flags); }

// A null sound gives a null channel rather than a call on null.
Ref<TChannel> PlaySound(TSound* sound, TChannel* channel) { return sound ? sound->Play(channel) : nullptr; }
Ref<TChannel> CueSound(TSound* sound, TChannel* channel) { return sound ? sound->Cue(channel) : nullptr; }
Ref<TChannel> AllocChannel() { return Driver()->AllocChannel(); }

void StopChannel(TChannel* channel) {
  if (channel) channel->Stop();
}
int ChannelPlaying(TChannel* channel) { return channel ? channel->Playing() : 0; }
void SetChannelVolume(TChannel* channel, float volume) {
  if (channel) channel->SetVolume(volume);
}
void SetChannelPan(TChannel* channel, float pan) {
  if (channel) channel->SetPan(pan);
}
void SetChannelDepth(TChannel* channel, float depth) {
  if (channel) channel->SetDepth(depth);
}
void SetChannelRate(TChannel* channel, float rate) {
  if (channel) channel->SetRate(rate);
}
void PauseChannel(TChannel* channel) {
  if (channel) channel->SetPaused(1);
}
void ResumeChannel(TChannel* channel) {
  if (channel) channel->SetPaused(0);
}

std::vector<std::string> AudioDrivers() {
  std::vector<std::string> names;
  // Stops after 100 names.
  for (TAudioDriver* d = driver_list; d && names.size() < 100; d = d->_succ) names.push_back(d->Name());
  return names;
}

int AudioDriverExists(const std::string& name) {
  // Names are compared byte by byte through tolower, so "openal" matches "OpenAL".
  const std::string wanted = Lower(name);
  for (TAudioDriver* d = driver_list; d; d = d->_succ) {
    if (Lower(d->Name()) == wanted) return 1;
  }
  return 0;
}

int SetAudioDriver(const std::string& name) {
  InitAudio();
  const std::string wanted = Lower(name);
  // The old driver is shut down before the search, so a failed switch leaves null_driver current,
  // not the previous driver.
  if (current_driver) {
    current_driver->Shutdown();
    current_driver = nullptr;
  }
  current_driver = null_driver;
  for (TAudioDriver* d = driver_list; d; d = d->_succ) {
    if (Lower(d->Name()) != wanted) continue;
    // A matching driver that fails Startup ends the search with 0, even if an older driver further
    // down the list has the same name.
    if (!d->Startup()) return 0;
    current_driver = d;
    return 1;
  }
  // Also 0 when no driver has that name; null_driver stays current.
  return 0;
}
