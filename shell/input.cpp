#include "shell/input.h"

#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>

#include <algorithm>
#include <cstdint>

#include "settings/clock.h"
#include "shell/close_prompt.h"
#include "shell/state.h"
#include "shell/window/desktop.h"

namespace {

// A key press in a text field is typing; anywhere else Enter and Space act on the focused
// control, and then its focus should show.
bool acts_on_focus(const SDL_KeyboardEvent& key) {
  return !key.repeat && !ImGui::GetIO().WantTextInput &&
         (key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER ||
          key.scancode == SDL_SCANCODE_SPACE);
}

bool is_ctrl_tab(const SDL_KeyboardEvent& key) {
  return key.scancode == SDL_SCANCODE_TAB && (key.mod & SDL_KMOD_CTRL) != 0;
}

// The tab `step` tabs to the right of `tab` (left when negative), wrapping at either end.
int tab_after(int tab, int step) {
  constexpr int kTabs = kTabControls + 1;
  return ((tab + step) % kTabs + kTabs) % kTabs;
}

// Input of any kind: it can change what the GUI shows, and the GUI settles for a while after it.
// A pad's axes and sensors report every tremor of a stick at rest; the pads' own state says
// when they hold anything.
bool is_input(Uint32 type) {
  switch (type) {
    case SDL_EVENT_JOYSTICK_AXIS_MOTION:
    case SDL_EVENT_JOYSTICK_BALL_MOTION:
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
    case SDL_EVENT_GAMEPAD_SENSOR_UPDATE:
    case SDL_EVENT_SENSOR_UPDATE: return false;
    case SDL_EVENT_WINDOW_MOUSE_ENTER:
    case SDL_EVENT_WINDOW_MOUSE_LEAVE:
    case SDL_EVENT_WINDOW_FOCUS_GAINED:
    case SDL_EVENT_WINDOW_FOCUS_LOST: return true;
    default: return type >= SDL_EVENT_KEY_DOWN && type < SDL_EVENT_CLIPBOARD_UPDATE;
  }
}

// The system's requests to draw the window anew: what it showed may be gone.
bool asks_redraw(Uint32 type) {
  switch (type) {
    case SDL_EVENT_WINDOW_EXPOSED:
    case SDL_EVENT_WINDOW_SHOWN:
    case SDL_EVENT_WINDOW_RESTORED:
    case SDL_EVENT_WINDOW_MAXIMIZED:
    case SDL_EVENT_WINDOW_RESIZED:
    case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
    case SDL_EVENT_WINDOW_DISPLAY_CHANGED:
    case SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED:
    case SDL_EVENT_RENDER_TARGETS_RESET:
    case SDL_EVENT_RENDER_DEVICE_RESET: return true;
    default: return false;
  }
}

void note_for_pace(FrameLoop& loop, const SDL_Event& event) {
  if (is_input(event.type)) loop.last_input_ns = monotonic_ns();
  if (asks_redraw(event.type)) loop.redraw = true;
}

// What the GUI is told of the pads: its activate and cancel buttons, and the d-pad, which the
// left stick works as well (the library moves the focus with the d-pad only; its own stick keys
// scroll).
struct GuiKey {
  ImGuiKey key;
  PadButtons from;
};
constexpr GuiKey kGuiKeys[] = {
    {ImGuiKey_GamepadFaceDown, kPadSouth},
    {ImGuiKey_GamepadFaceRight, kPadEast},
    {ImGuiKey_GamepadDpadUp, kPadUp | kPadStickUp},
    {ImGuiKey_GamepadDpadDown, kPadDown | kPadStickDown},
    {ImGuiKey_GamepadDpadLeft, kPadLeft | kPadStickLeft},
    {ImGuiKey_GamepadDpadRight, kPadRight | kPadStickRight},
};

}  // namespace

void switch_tab(LauncherState& s, int tab, bool focus_first_control) {
  s.stores.controls.EndCapture();
  s.tab = tab;
  s.focus_first_control = focus_first_control;
}

bool any_key_held() {
  int count = 0;
  const bool* keys = SDL_GetKeyboardState(&count);
  return keys && std::any_of(keys, keys + count, [](bool down) { return down; });
}

void poll_events(LauncherState& s) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    note_for_pace(s.loop, event);
    s.pads.controllers.handle(event);
    const bool key_down = event.type == SDL_EVENT_KEY_DOWN;
    if ((key_down || event.type == SDL_EVENT_TEXT_INPUT) && !s.pads.input_gate.open()) {
      if (key_down) s.pads.input_gate.key_seen(static_cast<std::int64_t>(SDL_GetTicksNS()));
      continue;  // held or pressed while the game had the screen: never acts here
    }
    // While the close question is open, keys are its own: none binds a control behind it.
    if (key_down && !event.key.repeat && s.stores.controls.capture >= 0 && !s.close_prompt.open &&
        s.stores.controls.OnKey(event.key.scancode)) {
      continue;  // the waiting binding took the key; the GUI never sees it
    }
    if (key_down && is_ctrl_tab(event.key)) {
      // The launcher's tabs, never the library's window switcher: the launcher has one window.
      switch_tab(s, tab_after(s.tab, (event.key.mod & SDL_KMOD_SHIFT) ? -1 : 1), true);
      continue;
    }
    if (key_down && acts_on_focus(event.key)) ImGui::SetNavCursorVisible(true);
    if (event.type == SDL_EVENT_MOUSE_MOTION) ImGui::SetNavCursorVisible(false);
    mouse_event_to_design_units(s.win, event);
    ImGui_ImplSDL3_ProcessEvent(&event);
    // The system's own quit (logout, shutdown, a terminate signal) never waits for an answer;
    // the user's close request (the task bar, Alt+F4) asks first when changes could not be saved.
    if (event.type == SDL_EVENT_QUIT) s.quit = true;
    if (event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) ask_to_close(s.close_prompt, s.stores, s.quit);
    if (event.type == SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED) follow_display_scale(s.win);
    // A renderer that lost its device or its render targets lost what they held too.
    if (event.type == SDL_EVENT_RENDER_TARGETS_RESET || event.type == SDL_EVENT_RENDER_DEVICE_RESET) {
      forget_backdrop(s.win.backdrop);
      forget_kept_frame(s.win.kept_frame);
    }
  }
}

// The shoulder buttons switch tabs and the east button ends a key capture, for the launcher
// itself; the rest goes to the GUI when it starts its frame.
void take_controller_input(LauncherState& s) {
  const std::int64_t now = static_cast<std::int64_t>(SDL_GetTicksNS());
  const PadButtons pressed = s.pads.controllers.update(s.pads.input_gate.open() && !s.run.child);
  if (!s.pads.input_gate.open()) {
    const bool focused = (window_flags(s.win.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    s.pads.input_gate.update(focused, s.pads.controllers.held() || any_key_held(), now);
  }
  if (!pressed) return;

  ImGui::SetNavCursorVisible(true);
  const int step = ((pressed & kPadRightShoulder) ? 1 : 0) - ((pressed & kPadLeftShoulder) ? 1 : 0);
  if (step != 0) switch_tab(s, tab_after(s.tab, step), true);
  if ((pressed & kPadEast) && s.stores.controls.capture >= 0) {
    // As Escape does while a binding waits; the east button's press ends there.
    s.stores.controls.EndCapture("");
    s.pads.controllers.take(kPadEast);
  }
}

void feed_pads_to_gui(const LauncherState& s) {
  ImGuiIO& io = ImGui::GetIO();
  if (!s.pads.controllers.connected()) {
    io.BackendFlags &= ~ImGuiBackendFlags_HasGamepad;
    return;
  }
  io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
  for (const GuiKey& k : kGuiKeys) io.AddKeyEvent(k.key, (s.pads.controllers.counted() & k.from) != 0);
}
