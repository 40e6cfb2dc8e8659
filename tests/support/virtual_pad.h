// A game controller that exists only inside SDL: attached as a gamepad of a given make, with
// its buttons and sticks set by the test. SDL reports it added, and the launcher opens it, on the
// next event poll; it is unplugged when it goes out of scope.
#pragma once

#include <SDL3/SDL.h>

class VirtualPad {
 public:
  struct Make {
    Uint16 vendor, product;
    const char* name;
    Uint32 buttons;  // which SDL_GamepadButton it has, as bits
  };
  static constexpr Uint32 kEveryButton = (1u << SDL_GAMEPAD_BUTTON_COUNT) - 1;
  static constexpr Make kDualShock4{0x054C, 0x09CC, "Virtual DualShock 4", kEveryButton};
  static constexpr Make kXboxOne{0x045E, 0x02EA, "Virtual Xbox One pad", kEveryButton};
  // A pad SDL knows only as a gamepad, with no south or east button and no shoulders.
  static constexpr Make kOdd{
      0x1234, 0x0001, "Virtual odd pad",
      kEveryButton & ~((1u << SDL_GAMEPAD_BUTTON_SOUTH) | (1u << SDL_GAMEPAD_BUTTON_EAST) |
                       (1u << SDL_GAMEPAD_BUTTON_LEFT_SHOULDER) | (1u << SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER))};

  explicit VirtualPad(const Make& make = kDualShock4);
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool attached() const { return joystick_ != nullptr; }
  void set(SDL_GamepadButton button, bool down);
  void set(SDL_GamepadAxis axis, Sint16 value);
  // Detaches it, as pulling its cable does.
  void unplug();

 private:
  Make make_;
  SDL_JoystickID id_ = 0;
  SDL_Joystick* joystick_ = nullptr;
};
