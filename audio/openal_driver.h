// The OpenAL audio driver: each sound is one OpenAL buffer, each channel plays
// through a pooled OpenAL source (audio/openal_channel.h).
//
// InitOpenALAudio registers "OpenAL" on the default device; EnableOpenALAudio
// adds one driver per output device. Nothing selects them by default: a
// program asks for one with SetAudioDriver. The library is linked, so it is
// always present; whether a device can be opened is found out by Startup.
#pragma once

#include <AL/alc.h>

#include <string>

#include "audio/audio_driver.h"

class TOpenALAudioDriver : public TAudioDriver {
 public:
  // Registers a driver on devname ("" for the default device).
  static TOpenALAudioDriver* Create(const std::string& name, const std::string& devname);

  std::string Name() override { return _name; }
  // Opens the device and makes a context current on it; 0 when either fails.
  int Startup() override;
  // Forgets the source pool, destroys the context and closes the device.
  // Sounds and channels made before stay harmless and silent.
  void Shutdown() override;
  // Null when the buffer cannot be made or filled.
  Ref<TSound> CreateSound(TAudioSample* sample, int flags) override;
  Ref<TChannel> AllocChannel() override;

  std::string _name;
  std::string _devname;
  ALCdevice* _device = nullptr;
  ALCcontext* _context = nullptr;
};

// Registers "OpenAL " + name for each output device the library lists (at most
// 100), then "OpenAL Default" on the default device. Runs once; later calls
// give the first result: 1, or 0 when the library cannot list its devices.
int EnableOpenALAudio();
