/*
 * Lists SDL joysticks once into a table that lives for the whole run, and answers per-port queries
 * from it. PlatformJoyCount starts the joystick subsystem and fills the table through AddDevices.
 * JoyCName, ReadJoy and the caps functions find a port through Device and give empty results for
 * ports outside the table. ReadJoy polls SDL and converts the states into a button mask and float
 * axis slots through kAxisSlot and the hat helpers, and JoyAxisCaps reports the same slots.
 * ForgetJoyDevices closes the handles and empties the table, so the next count enumerates again.
 */
#include "platform/joystick_device.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sdl_init.h"

namespace {

// One listed controller: its open handle, its name, its axis count, its button count capped at
// kJoyButtons, and whether it has a hat (only the first hat is read).
struct JoyDevice {
  SDL_Joystick* joystick = nullptr;
  std::string name;
  int axes = 0;
  int buttons = 0;
  bool hat = false;
};

std::vector<JoyDevice>& Devices() {
  static auto* devices = new std::vector<JoyDevice>();  // lives for the whole run
  return *devices;
}

// The slot of the device's k-th axis; -1 for none.
constexpr int kAxisSlot[] = {0, 1, 2, 5, 4, 3, 6, -1, 10};
// There are 9 entries, so axes past the ninth on a device are never read.
constexpr int kMappedAxes = int(sizeof kAxisSlot / sizeof kAxisSlot[0]);
constexpr int kHatSlot = 9;

// The hat's position: 0 up, clockwise to 7 up-left; 8 centred (or an
// impossible combination such as up and down at once).
int HatPosition(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP:
      return 0;
    case SDL_HAT_RIGHTUP:
      return 1;
    case SDL_HAT_RIGHT:
      return 2;
    case SDL_HAT_RIGHTDOWN:
      return 3;
    case SDL_HAT_DOWN:
      return 4;
    case SDL_HAT_LEFTDOWN:
      return 5;
    case SDL_HAT_LEFT:
      return 6;
    case SDL_HAT_LEFTUP:
      return 7;
    default:
      return 8;
  }
}

// The element's logical range -32768..32767 mapped onto -1..+1.
float AxisValue(Sint16 v) { return float(((double(v) + 32768.0) / 65535.0 - 0.5) * 2.0); }

float HatValue(Uint8 hat) {
  const float value = float(HatPosition(hat)) * 0.125f;
  return value == 1.0f ? -1.0f : value;
}

void AddDevices(bool game_pads) {
  auto& devices = Devices();
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    // Skips devices of the other kind, so calling with false and then true lists joysticks ahead
    // of game pads.
    if ((SDL_JoystickGetDeviceType(i) == SDL_JOYSTICK_TYPE_GAMECONTROLLER) != game_pads) continue;
    // Once kJoyPorts devices are listed the scan stops, and any later devices are ignored.
    if (int(devices.size()) >= kJoyPorts) return;
    SDL_Joystick* joystick = SDL_JoystickOpen(i);
    // A device that fails to open is skipped, and the scan goes on with the next index.
    if (!joystick) {
      std::fprintf(stderr, "Couldn't open joystick device: %s\n", SDL_GetError());
      continue;
    }
    JoyDevice device;
    device.joystick = joystick;
    const char* name = SDL_JoystickName(joystick);
    device.name = name ? name : "";
    device.axes = std::max(SDL_JoystickNumAxes(joystick), 0);
    // Capped at kJoyButtons so that every button fits one bit of the 32-bit mask.
    device.buttons = std::clamp(SDL_JoystickNumButtons(joystick), 0, kJoyButtons);
    device.hat = SDL_JoystickNumHats(joystick) > 0;
    devices.push_back(std::move(device));
  }
}

const JoyDevice* Device(int port) {
  const auto& devices = Devices();
  // Negative ports and ports past the list give null, which the public functions turn into empty
  // results.
  if (port < 0 || port >= int(devices.size())) return nullptr;
  return &devices[size_t(port)];
}

}  // namespace

int PlatformJoyCount() {
  auto& devices = Devices();
  // A non-empty list is never rebuilt here.
  if (!devices.empty()) return int(devices.size());
  if (!PlatformJoystickInit()) {
    // The failure is printed only the first time, since every call retries while the list is
    // empty.
    static bool reported = false;
    if (!reported) std::fprintf(stderr, "Joystick subsystem unavailable: %s\n", SDL_GetError());
    reported = true;
    return 0;
  }
  // Samples are polled; queued joystick events would only pile up.
  SDL_JoystickEventState(SDL_IGNORE);
  SDL_JoystickUpdate();
  AddDevices(false);
  AddDevices(true);
  return int(devices.size());
}

const char* JoyCName(int port) {
  const JoyDevice* device = Device(port);
  return device ? device->name.c_str() : "";
}

void ReadJoy(int port, uint32_t& buttons, float* axes) {
  const JoyDevice* device = Device(port);
  if (!device) return;
  // With joystick events ignored, element states change only through this call.
  SDL_JoystickUpdate();
  uint32_t mask = 0;
  for (int b = 0; b < device->buttons; ++b) {
    if (SDL_JoystickGetButton(device->joystick, b)) mask |= 1u << b;
  }
  buttons = mask;
  // Axis k goes to slot kAxisSlot[k]: k = 3 fills slot 5, and k = 7 has slot -1 and is skipped.
  for (int k = 0; k < std::min(device->axes, kMappedAxes); ++k) {
    if (kAxisSlot[k] >= 0) axes[kAxisSlot[k]] = AxisValue(SDL_JoystickGetAxis(device->joystick, k));
  }
  if (device->hat) axes[kHatSlot] = HatValue(SDL_JoystickGetHat(device->joystick, 0));
}

uint32_t JoyButtonCaps(int port) {
  const JoyDevice* device = Device(port);
  if (!device || device->buttons == 0) return 0;
  // A shift by 32 is undefined for uint32_t, hence the separate case; 5 buttons give (1 << 5) - 1
  // = 0x1F.
  return device->buttons >= 32 ? ~0u : (1u << device->buttons) - 1;
}

uint32_t JoyAxisCaps(int port) {
  const JoyDevice* device = Device(port);
  if (!device) return 0;
  uint32_t caps = 0;
  // Mirrors the slot loop of ReadJoy, so a set bit means ReadJoy writes that slot.
  for (int k = 0; k < std::min(device->axes, kMappedAxes); ++k) {
    if (kAxisSlot[k] >= 0) caps |= 1u << kAxisSlot[k];
  }
  if (device->hat) caps |= 1u << kHatSlot;
  return caps;
}

void ForgetJoyDevices() {
  auto& devices = Devices();
  // The handles are closed before the records go, and with them the strings JoyCName returned.
  for (JoyDevice& device : devices) SDL_JoystickClose(device.joystick);
  devices.clear();
}
