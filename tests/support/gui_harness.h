// Runs the real launcher headless: SDL's dummy video driver, the software renderer, the real
// start-up and frame function. Tests push mouse and key events at design coordinates, step
// frames, and look at what a user would see: the widgets and texts of the last frame, files
// on disk and the launcher's state.
#pragma once

#include <SDL3/SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/state.h"
#include "shell/window/scale.h"
#include "temp_package.h"
#include "ui/gui_probe.h"

struct HarnessItem {
  std::string label;
  ImVec2 min, max;
  ImGuiID id = 0;                 // Dear ImGui's identity of the widget
  ImVec2 clip_min, clip_max;      // the part of the screen its window shows it in
  TextCut cut = TextCut::kWhole;  // what of its text shows
  ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

// A display the harness makes the launcher believe it is on. SDL's dummy video driver has one
// 1024 x 768 display at a scale of 1; the harness hands the launcher this display's report
// right after start-up, the road a display-scale change takes.
struct HarnessDisplay {
  float scale = 1.0f;
  PixelSize usable{3840, 2160};
};

// The system the launcher starts on, beyond its display: the languages it prefers, most
// preferred first, as SDL's SDL_HINT_PREFERRED_LOCALES spells them ("de-CH,en"). English by
// default, so that no test depends on the machine's own language.
struct HarnessSystem {
  std::string locales = "en-US";
};

class GuiHarness {
 public:
  // Starts the launcher on `package` (which must outlive the harness). Fails the test when
  // the window cannot be made.
  explicit GuiHarness(const TempPackage& package);
  // The same on a display of another scale.
  GuiHarness(const TempPackage& package, HarnessDisplay display);
  // The same on a system that prefers other languages.
  GuiHarness(const TempPackage& package, const HarnessSystem& system);
  ~GuiHarness();
  GuiHarness(const GuiHarness&) = delete;
  GuiHarness& operator=(const GuiHarness&) = delete;

  LauncherState& state() { return *state_; }

  // Runs `count` frames (without the pacing wait). Before each, the harness lets the disk
  // worker answer what it was asked, as a quick disk would, unless a test turns that off to
  // stand in a slow one.
  void frame(int count = 1);
  void wait_for_disk(bool wait) { wait_for_disk_ = wait; }
  // Runs frames until no settings store holds back a write it could make: the harness clicks
  // far quicker than a hand, and a store keeps its pace by writing a quick second change a few
  // milliseconds later. Stores that keep their changes for a file they cannot write do not
  // count. Fails the test when the writes do not come within seconds.
  void frames_until_saved();
  // Runs frames, a millisecond apart, until `done` holds; false when it does not within
  // `limit`.
  bool frames_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

  // Mouse points are in design units; the harness turns them into the window coordinates SDL
  // would report for the window's real size.
  // Moves the mouse to `point`, presses in one frame, releases in the next.
  void click(ImVec2 point);
  // The same at `point` given in window coordinates (device pixels on a scaled display).
  void click_window_point(ImVec2 point);
  // Clicks the centre of the widget labelled `label` in the last frame; fails the test if absent.
  void click(const std::string& label);
  void move_mouse(ImVec2 point);
  // Queues a left-button press or release at `point` for the next frame.
  void mouse_button(ImVec2 point, bool down);
  // Moves the mouse to `point`, runs a frame, then queues `notches` of the wheel there
  // (positive scrolls up) for the next frame.
  void wheel(ImVec2 point, float notches);
  // Queues a key press (and its release) for the next frame, with the modifier keys `mod` held.
  void key(SDL_Scancode scancode, bool repeat = false, SDL_Keymod mod = SDL_KMOD_NONE);
  // Queues typed text for the next frame.
  void type(const std::string& utf8);
  // Ctrl+clicks the slider labelled `label` (it becomes a text field), types `text` and presses
  // Enter, running the frames that takes.
  void type_into_slider(const std::string& label, const std::string& text);
  // Queues any event for the next frame; the window id is filled in.
  void push(SDL_Event event);

  // Expects the widget labelled `label` in the last frame to span `min`..`max` (design units).
  void expect_item_at(const std::string& label, ImVec2 min, ImVec2 max) const;
  // Widgets of the last frame whose label equals `label`.
  const HarnessItem* item(const std::string& label) const;
  const std::vector<HarnessItem>& items() const { return items_; }
  // Every text the last frame drew, one line per row, as Dear ImGui's log renders it.
  const std::string& texts() const { return texts_; }
  bool shows(const std::string& text) const { return texts_.find(text) != std::string::npos; }

 private:
  ImVec2 to_window(ImVec2 design_point) const;
  void push_motion(ImVec2 window_point);
  void push_button(ImVec2 window_point, bool down);

  static void on_item(void* self, const GuiItem& item);
  static void on_new_frame(ImGuiContext* ctx, struct ImGuiContextHook* hook);
  static void on_end_frame(ImGuiContext* ctx, struct ImGuiContextHook* hook);

  void one_frame();

  std::unique_ptr<LauncherState> state_;
  bool wait_for_disk_ = true;
  std::vector<HarnessItem> items_, pending_items_;
  std::string texts_;
  bool started_ = false;
};
