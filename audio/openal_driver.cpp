/*
 * Implements the OpenAL drivers, each a registry entry bound to one device name. Create only
 * registers the driver. Startup opens the device, makes a new context current and begins a new
 * OpenAL session. Shutdown ends the session before destroying the context, so pooled sources can
 * still detach their buffers. EnableOpenALAudio reads the library's device list once and registers
 * one driver per listed device, plus one for the default device.
 */
#include "audio/openal_driver.h"

#include <AL/al.h>

#include <cstring>

#include "audio/audio_module.h"
#include "audio/openal_channel.h"
#include "audio/openal_sound.h"
#include "audio/openal_source.h"

namespace {

constexpr int kMaxDevices = 100;
// Longest device name read from the library's list.
constexpr size_t kMaxDeviceName = 1024;

ALCdevice* OpenDevice(const std::string& devname) {
  if (!devname.empty()) return alcOpenDevice(devname.c_str());
  // With no name given, the library's default device is tried first, then the two named devices in
  // turn.
  for (const char* name : {static_cast<const char*>(nullptr), "Generic Hardware", "Generic Software"}) {
    if (ALCdevice* device = alcOpenDevice(name)) return device;
  }
  return nullptr;
}

}  // namespace

void InitOpenALAudio() {
  static bool done = false;
  if (done) return;
  done = true;
  InitAudio();
  TOpenALAudioDriver::Create("OpenAL", "");
}

TOpenALAudioDriver* TOpenALAudioDriver::Create(const std::string& name, const std::string& devname) {
  auto* driver = new TOpenALAudioDriver();
  driver->_name = name;
  driver->_devname = devname;
  return driver;
}

int TOpenALAudioDriver::Startup() {
  // Restarting first closes any device still open and ends its session.
  Shutdown();
  _device = OpenDevice(_devname);
  if (!_device) return 0;
  _context = alcCreateContext(_device, nullptr);
  if (!_context || !alcMakeContextCurrent(_context)) {
    if (_context) alcDestroyContext(_context);
    alcCloseDevice(_device);
    _context = nullptr;
    _device = nullptr;
    return 0;
  }
  // With no distance model there is no attenuation, so a channel's pan position changes only
  // direction, not loudness.
  alDistanceModel(AL_NONE);
  BeginOpenALSession();
  return 1;
}

void TOpenALAudioDriver::Shutdown() {
  if (!_device) return;
  // The session ends while the context is still current, so pooled sources can stop and drop their
  // buffers first.
  EndOpenALSession();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(_context);
  alcCloseDevice(_device);
  _context = nullptr;
  _device = nullptr;
}

Ref<TSound> TOpenALAudioDriver::CreateSound(TAudioSample* sample, int flags) {
  return TOpenALSound::Create(sample, flags);
}

Ref<TChannel> TOpenALAudioDriver::AllocChannel() { return TOpenALChannel::Create(1); }

int EnableOpenALAudio() {
  // -1 until the first call; after that the result is cached, whether 0 or 1, so devices are
  // registered only once.
  static int result = -1;
  if (result >= 0) return result;
  InitOpenALAudio();
  result = 0;
  if (!alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT")) return result;
  const char* list = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
  if (!list) return result;
  // The list is names one after another, each ended by NUL, the last by two.
  for (int count = 0; *list && count < kMaxDevices; ++count) {
    const size_t length = strnlen(list, kMaxDeviceName);
    if (list[length] != '\0') break;  // a name too long to be real: stop reading
    const std::string name(list, length);
    TOpenALAudioDriver::Create("OpenAL " + name, name);
    list += length + 1;
  }
  const char* default_name = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
  // Registered even when the library gives no default name; the empty devname then opens the
  // default device through OpenDevice.
  TOpenALAudioDriver::Create(
      "OpenAL Default", default_name ? std::string(default_name, strnlen(default_name, kMaxDeviceName)) : "");
  result = 1;
  return result;
}
