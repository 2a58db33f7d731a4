/*
 * Creates SDL virtual joysticks and drives their elements. AttachVirtualJoy registers a device
 * with SDL, opens it and keeps the handle in a process-wide list. The setters find that handle by
 * the instance id the attach returned and push values through SDL's virtual-joystick calls.
 * DetachVirtualJoys closes every kept handle and removes its virtual device.
 */
#include "platform/virtual_joystick.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#include "platform/sdl_init.h"

// Lets SetVirtualJoyHat pass VirtualHat bits to SDL unchanged.
static_assert(kVirtualHatUp == SDL_HAT_UP && kVirtualHatRight == SDL_HAT_RIGHT &&
              kVirtualHatDown == SDL_HAT_DOWN && kVirtualHatLeft == SDL_HAT_LEFT &&
              kVirtualHatCentred == SDL_HAT_CENTERED);

namespace {

// The attached controllers, each held open to set its elements.
std::vector<SDL_Joystick*>& Attached() {
  static auto* attached = new std::vector<SDL_Joystick*>();
  return *attached;
}

SDL_Joystick* Find(int id) {
  for (SDL_Joystick* joystick : Attached()) {
    if (SDL_JoystickInstanceID(joystick) == id) return joystick;
  }
  return nullptr;
}

}  // namespace

int AttachVirtualJoy(const VirtualJoyDesc& desc) {
  if (!PlatformJoystickInit()) return -1;
  SDL_VirtualJoystickDesc sdl = {};
  sdl.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  sdl.type = Uint16(desc.game_pad ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_FLIGHT_STICK);
  sdl.naxes = Uint16(desc.axes);
  sdl.nbuttons = Uint16(desc.buttons);
  sdl.nhats = Uint16(desc.hats);
  sdl.name = desc.name;
  // This is a device index, which is good only until the device list changes; the caller gets the
  // instance id of the opened handle instead.
  const int index = SDL_JoystickAttachVirtualEx(&sdl);
  if (index < 0) return -1;
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (!joystick) {
    // Without an open handle the device could not be found or set again, so it is removed.
    SDL_JoystickDetachVirtual(index);
    return -1;
  }
  Attached().push_back(joystick);
  return SDL_JoystickInstanceID(joystick);
}

bool SetVirtualJoyAxis(int id, int axis, int value) {
  SDL_Joystick* joystick = Find(id);
  return joystick &&
         SDL_JoystickSetVirtualAxis(joystick, axis, Sint16(std::clamp(value, -32768, 32767))) == 0;
}

bool SetVirtualJoyButton(int id, int button, bool down) {
  SDL_Joystick* joystick = Find(id);
  return joystick && SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool SetVirtualJoyHat(int id, int hat, int directions) {
  SDL_Joystick* joystick = Find(id);
  return joystick && SDL_JoystickSetVirtualHat(joystick, hat, Uint8(directions)) == 0;
}

void DetachVirtualJoys() {
  for (SDL_Joystick* joystick : Attached()) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    // The device index is looked up again for each controller because detaching one shifts the
    // indices of the rest.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) {
        SDL_JoystickDetachVirtual(i);
        break;
      }
    }
  }
  Attached().clear();
}
