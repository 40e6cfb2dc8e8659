/*
 * Keeps every gamepad SDL reports, merges their buttons and left-stick directions into one bitmask
 * per frame, and decides which presses the GUI may see. handle is fed each SDL event to open and
 * close pads. update runs once a frame: it compares the merged bits with held_ to find new presses
 * and keeps counted_ for presses made while listening. take then removes presses the launcher used
 * itself. names reads only the first pad's labels and type.
 */
#include "models/pads/controllers.h"

#include <SDL3/SDL.h>

#include <algorithm>

namespace {

// Pairs one launcher bit with the SDL button that sets it.
struct PadReading {
  PadButton button;
  SDL_GamepadButton sdl;
};
// Only these eight buttons are read; no other button ever sets a bit.
constexpr PadReading kReadings[] = {
    {kPadSouth, SDL_GAMEPAD_BUTTON_SOUTH},
    {kPadEast, SDL_GAMEPAD_BUTTON_EAST},
    {kPadUp, SDL_GAMEPAD_BUTTON_DPAD_UP},
    {kPadDown, SDL_GAMEPAD_BUTTON_DPAD_DOWN},
    {kPadLeft, SDL_GAMEPAD_BUTTON_DPAD_LEFT},
    {kPadRight, SDL_GAMEPAD_BUTTON_DPAD_RIGHT},
    {kPadLeftShoulder, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER},
    {kPadRightShoulder, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER},
};

// The left stick's directions held on `pad`, given the ones held before.
PadButtons stick_of(SDL_Gamepad* pad, PadButtons before) {
  // Axes run from -32768 to 32767, and a negative y means the stick is pushed up.
  const int x = SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTX);
  const int y = SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTY);
  PadButtons held = 0;
  // Each direction is judged against its own previous bit, so the two thresholds give hysteresis.
  if (stick_pushed(y, -1, before & kPadStickUp)) held |= kPadStickUp;
  if (stick_pushed(y, +1, before & kPadStickDown)) held |= kPadStickDown;
  if (stick_pushed(x, -1, before & kPadStickLeft)) held |= kPadStickLeft;
  if (stick_pushed(x, +1, before & kPadStickRight)) held |= kPadStickRight;
  return held;
}

// What a button is called on a pad that shows `label` on it.
const char* name_of(SDL_GamepadButtonLabel label) {
  // Only labels that carry a name are handled; null keeps the PadNames default.
  switch (label) {
    case SDL_GAMEPAD_BUTTON_LABEL_A: return "A";
    case SDL_GAMEPAD_BUTTON_LABEL_B: return "B";
    case SDL_GAMEPAD_BUTTON_LABEL_X: return "X";
    case SDL_GAMEPAD_BUTTON_LABEL_Y: return "Y";
    case SDL_GAMEPAD_BUTTON_LABEL_CROSS: return N_("Cross");
    case SDL_GAMEPAD_BUTTON_LABEL_CIRCLE: return N_("Circle");
    case SDL_GAMEPAD_BUTTON_LABEL_SQUARE: return N_("Square");
    case SDL_GAMEPAD_BUTTON_LABEL_TRIANGLE: return N_("Triangle");
    default: return nullptr;
  }
}

}  // namespace

bool stick_pushed(int value, int sign, bool was_pushed) {
  // For example, value -12000 with sign -1 gives 12000: that clears kStickReleased (11000) if the
  // stick was pushed, but not kStickPushed (16000) if it was not.
  return value * sign >= (was_pushed ? kStickReleased : kStickPushed);
}

Controllers::~Controllers() { close_all(); }

void Controllers::handle(const SDL_Event& e) {
  if (e.type == SDL_EVENT_GAMEPAD_ADDED) {
    // e.gdevice.which is the joystick instance ID, which SDL_OpenGamepad takes.
    if (SDL_Gamepad* pad = SDL_OpenGamepad(e.gdevice.which)) {
      // SDL hands out one handle per pad, however often it is opened: keep it once.
      const bool known = std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.handle == pad; });
      if (known) {
        // The extra open is closed again, so the one handle kept needs exactly one close.
        SDL_CloseGamepad(pad);
      } else {
        pads_.push_back(Pad{pad});
      }
    }
  } else if (e.type == SDL_EVENT_GAMEPAD_REMOVED) {
    // Pads are matched by instance ID, since the removed event carries no handle.
    const auto gone = std::find_if(pads_.begin(), pads_.end(),
                                   [&](const Pad& p) { return SDL_GetGamepadID(p.handle) == e.gdevice.which; });
    if (gone != pads_.end()) {
      SDL_CloseGamepad(gone->handle);
      pads_.erase(gone);
    }
  }
}

void Controllers::close_all() {
  for (const Pad& pad : pads_) SDL_CloseGamepad(pad.handle);
  pads_.clear();
  // The next update then starts from nothing held.
  held_ = counted_ = 0;
}

PadButtons Controllers::update(bool listening) {
  PadButtons held = 0;
  for (Pad& pad : pads_) {
    for (const PadReading& b : kReadings) {
      if (SDL_GetGamepadButton(pad.handle, b.sdl)) held |= b.button;
    }
    pad.stick = stick_of(pad.handle, pad.stick);
    held |= pad.stick;
  }
  // Only bits that rose since last frame count; for example, held_ South and now South|Up gives
  // pressed Up.
  const PadButtons pressed = held & ~held_;
  held_ = held;
  // held_ advances even while not listening, so a button held across that time has no rising edge
  // later and counts only after a release and a new press.
  counted_ = listening ? (counted_ | pressed) & held : 0;
  return listening ? pressed : 0;
}

PadNames Controllers::names() const {
  PadNames names;
  if (pads_.empty()) return names;
  SDL_Gamepad* pad = pads_.front().handle;
  if (const char* select = name_of(SDL_GetGamepadButtonLabel(pad, SDL_GAMEPAD_BUTTON_SOUTH))) names.select = select;
  if (const char* back = name_of(SDL_GetGamepadButtonLabel(pad, SDL_GAMEPAD_BUTTON_EAST))) names.back = back;
  // The shoulder label depends on the pad type; other types keep "L1/R1".
  switch (SDL_GetGamepadType(pad)) {
    case SDL_GAMEPAD_TYPE_XBOX360:
    case SDL_GAMEPAD_TYPE_XBOXONE: names.shoulders = "LB/RB"; break;
    case SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_PRO:
    case SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: names.shoulders = "L/R"; break;
    default: break;
  }
  return names;
}
