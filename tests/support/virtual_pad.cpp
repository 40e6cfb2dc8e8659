/*
 * Drives an SDL virtual joystick that SDL treats as a gamepad. The constructor attaches and opens
 * it from a Make, set presses buttons and moves axes on the open handle, and unplug closes and
 * detaches it, which the destructor repeats. Each call checks the handle first, so a pad whose
 * attach failed does nothing.
 */
#include "virtual_pad.h"

#include <gtest/gtest.h>

#include <bit>

VirtualPad::VirtualPad(const Make& make) : make_(make) {
  SDL_VirtualJoystickDesc desc;
  SDL_INIT_INTERFACE(&desc);
  desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
  desc.vendor_id = make.vendor;
  desc.product_id = make.product;
  desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
  desc.nbuttons = static_cast<Uint16>(std::popcount(make.buttons));
  desc.button_mask = make.buttons;
  desc.axis_mask = (1u << SDL_GAMEPAD_AXIS_COUNT) - 1;
  desc.name = make.name;
  id_ = SDL_AttachVirtualJoystick(&desc);
  joystick_ = id_ ? SDL_OpenJoystick(id_) : nullptr;
  if (!joystick_) ADD_FAILURE() << "attaching a virtual pad: " << SDL_GetError();
}

VirtualPad::~VirtualPad() { unplug(); }

void VirtualPad::set(SDL_GamepadButton button, bool down) {
  // SDL numbers a virtual gamepad's buttons in the order of the buttons it has.
  const Uint32 below = make_.buttons & ((1u << button) - 1);
  // A button the make lacks sends nothing; for kOdd, which lacks south (bit 0) and east (bit 1),
  // west (bit 2) has no button below it and gets index 0.
  if (joystick_ && (make_.buttons & (1u << button))) {
    SDL_SetJoystickVirtualButton(joystick_, std::popcount(below), down);
  }
}

void VirtualPad::set(SDL_GamepadAxis axis, Sint16 value) {
  if (joystick_) SDL_SetJoystickVirtualAxis(joystick_, axis, value);
}

void VirtualPad::unplug() {
  if (!joystick_) return;
  SDL_CloseJoystick(joystick_);
  SDL_DetachVirtualJoystick(id_);
  joystick_ = nullptr;
}
