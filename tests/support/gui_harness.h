// Runs the real launcher headless: SDL's dummy video driver, the software renderer, the real
// start-up and frame function. Tests push mouse and key events at design coordinates, step
// frames, and look at what a user would see: the widgets and texts of the last frame, files
// on disk and the launcher's state.
#pragma once

#include <SDL3/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/gui_probe.h"
#include "launcher/state.h"
#include "temp_package.h"

struct HarnessItem {
  std::string label;
  ImVec2 min, max;
  ImGuiID id = 0;  // Dear ImGui's identity of the widget
  ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

class GuiHarness {
 public:
  // Starts the launcher on `package` (which must outlive the harness). Fails the test when
  // the window cannot be made.
  explicit GuiHarness(const TempPackage& package);
  ~GuiHarness();
  GuiHarness(const GuiHarness&) = delete;
  GuiHarness& operator=(const GuiHarness&) = delete;

  LauncherState& state() { return *state_; }

  // Runs `count` frames (without the 16 ms sleep).
  void frame(int count = 1);

  // Moves the mouse to `point` (design units), presses in one frame, releases in the next.
  void click(ImVec2 point);
  // Clicks the centre of the widget labelled `label` in the last frame; fails the test if absent.
  void click(const std::string& label);
  void move_mouse(ImVec2 point);
  // Queues a left-button press or release at `point` for the next frame.
  void mouse_button(ImVec2 point, bool down);
  // Moves the mouse to `point`, runs a frame, then queues `notches` of the wheel there
  // (positive scrolls up) for the next frame.
  void wheel(ImVec2 point, float notches);
  // Queues a key press (and its release) for the next frame.
  void key(SDL_Scancode scancode, bool repeat = false);
  // Queues typed text for the next frame.
  void type(const std::string& utf8);
  // Queues any event for the next frame; the window id is filled in.
  void push(SDL_Event event);

  // Widgets of the last frame whose label equals `label`.
  const HarnessItem* item(const std::string& label) const;
  const std::vector<HarnessItem>& items() const { return items_; }
  // Every text the last frame drew, one line per row, as Dear ImGui's log renders it.
  const std::string& texts() const { return texts_; }
  bool shows(const std::string& text) const { return texts_.find(text) != std::string::npos; }

 private:
  static void on_item(void* self, const GuiItem& item);
  static void on_new_frame(ImGuiContext* ctx, struct ImGuiContextHook* hook);
  static void on_end_frame(ImGuiContext* ctx, struct ImGuiContextHook* hook);

  std::unique_ptr<LauncherState> state_;
  std::vector<HarnessItem> items_, pending_items_;
  std::string texts_;
  bool started_ = false;
};
