/*
 * Runs the launcher's own start-up, frame and shut-down on SDL's dummy video driver and software
 * renderer, feeds it made-up SDL events and captures what each frame drew. Two Dear ImGui context
 * hooks frame every frame: after NewFrame one clears the pending items and starts logging text to
 * a buffer, and before EndFrame the other moves that text into texts_ and the items reported
 * through the GUI item sink into items_. Lookups therefore see only the last finished frame.
 * Pushed events take effect on the next frame, so the click and typing helpers call frame between
 * steps. Points in design coordinates are scaled to the window's size first.
 */
#include "gui_harness.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <chrono>
#include <deque>
#include <thread>

#include "shell/app.h"
#include "shell/frame.h"
#include "shell/window/window.h"

GuiHarness::GuiHarness(const TempPackage& package) : GuiHarness(package, HarnessSystem{}) {}

GuiHarness::GuiHarness(const TempPackage& package, const HarnessSystem& system)
    : state_(std::make_unique<LauncherState>()) {
  // The hints are set before SDL_Init so that this initialisation uses them; the dummy and
  // software drivers need no display.
  SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, system.locales.c_str());
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // When SDL_Init fails, started_ stays false, so each method returns early and the destructor
  // does no teardown.
  if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) {
    ADD_FAILURE() << "SDL_Init: " << SDL_GetError();
    return;
  }
  if (!start_up(*state_, package.root())) {
    ADD_FAILURE() << "start-up failed: " << SDL_GetError();
    // The destructor will not run teardown for a harness that never started, so SDL is shut down
    // here.
    SDL_Quit();
    return;
  }
  started_ = true;
  set_gui_item_sink(&GuiHarness::on_item, this);

  ImGuiContext* ctx = ImGui::GetCurrentContext();
  // Both hooks carry this harness as UserData, which the static callbacks cast back.
  ImGuiContextHook begin{};
  begin.Type = ImGuiContextHookType_NewFramePost;
  begin.Callback = &GuiHarness::on_new_frame;
  begin.UserData = this;
  ImGui::AddContextHook(ctx, &begin);
  ImGuiContextHook end{};
  end.Type = ImGuiContextHookType_EndFramePre;
  end.Callback = &GuiHarness::on_end_frame;
  end.UserData = this;
  ImGui::AddContextHook(ctx, &end);
}

GuiHarness::GuiHarness(const TempPackage& package, HarnessDisplay display) : GuiHarness(package) {
  // The scale is applied only after the delegated constructor, and only if start-up succeeded.
  if (started_) apply_display_scale(state_->win, display.scale, display.usable);
}

GuiHarness::~GuiHarness() {
  if (!started_) return;
  // The sink is cleared before shut_down so that no item reaches a harness being destroyed.
  set_gui_item_sink(nullptr, nullptr);
  shut_down(*state_);
  SDL_Quit();
}

void GuiHarness::on_item(void* self, const GuiItem& item) {
  // Items go to pending_items_ and become visible only when the frame ends.
  static_cast<GuiHarness*>(self)->pending_items_.push_back(
      {item.label, item.min, item.max, item.id, item.clip_min, item.clip_max, item.cut});
}

void GuiHarness::on_new_frame(ImGuiContext*, ImGuiContextHook* hook) {
  auto* self = static_cast<GuiHarness*>(hook->UserData);
  self->pending_items_.clear();
  ImGui::LogToBuffer();
}

void GuiHarness::on_end_frame(ImGuiContext* ctx, ImGuiContextHook* hook) {
  auto* self = static_cast<GuiHarness*>(hook->UserData);
  // The whole frame's logged text replaces the previous frame's text.
  self->texts_.assign(ctx->LogBuffer.c_str());
  // Dear ImGui's log ends its lines with CR LF on Windows; the tests read them as plain lines.
  std::erase(self->texts_, '\r');
  ImGui::LogFinish();
  // items_ changes only here, so a frame that never reaches EndFrame leaves the previous frame's
  // items in place.
  self->items_ = self->pending_items_;
}

void GuiHarness::frame(int count) {
  if (!started_) return;
  for (int i = 0; i < count; ++i) one_frame();
}

void GuiHarness::one_frame() {
  // A disk worker that stays busy for 10 s is reported as a failure, but the frame still runs.
  if (wait_for_disk_ && !state_->disk.wait_until_idle(std::chrono::seconds(10))) {
    ADD_FAILURE() << "the disk worker never finished";
  }
  ::frame(*state_);
}

void GuiHarness::frames_until_saved() {
  // A store still counts as saved while its write is held.
  const auto unsaved = [](const StoreFile& disk) { return disk.waiting() && !disk.held(); };
  const LauncherState& s = *state_;
  const bool saved = frames_until([&] {
    return !unsaved(s.stores.game_settings.disk) && !unsaved(s.stores.launcher_settings.disk) &&
           !unsaved(s.stores.controls.store.disk);
  });
  if (!saved) ADD_FAILURE() << "the settings stores never wrote what they held back";
}

bool GuiHarness::frames_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  if (!started_) return false;
  const auto give_up = std::chrono::steady_clock::now() + limit;
  // done is checked before any frame runs, so a condition that is already true costs no frame.
  // Otherwise one frame runs about every millisecond until done or until the limit has passed.
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    frame();
  }
  return true;
}

void GuiHarness::push(SDL_Event event) {
  if (!started_) return;
  const SDL_WindowID id = SDL_GetWindowID(state_->win.window);
  switch (event.type) {
    case SDL_EVENT_MOUSE_MOTION: event.motion.windowID = id; break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP: event.button.windowID = id; break;
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP: event.key.windowID = id; break;
    case SDL_EVENT_TEXT_INPUT: event.text.windowID = id; break;
    case SDL_EVENT_MOUSE_WHEEL: event.wheel.windowID = id; break;
    default:
      // Each event kind keeps its window id in a different member; window events are recognised by
      // their type range.
      if (event.type >= SDL_EVENT_WINDOW_FIRST && event.type <= SDL_EVENT_WINDOW_LAST) event.window.windowID = id;
  }
  SDL_PushEvent(&event);
}

ImVec2 GuiHarness::to_window(ImVec2 p) const {
  int w = kDesignWidth, h = kDesignHeight;
  if (started_) SDL_GetWindowSize(state_->win.window, &w, &h);
  // Design size is the fallback when the harness has not started. For a window twice the design
  // size, (100, 50) becomes (200, 100).
  if (w == kDesignWidth && h == kDesignHeight) return p;
  return ImVec2(p.x * static_cast<float>(w) / kDesignWidth, p.y * static_cast<float>(h) / kDesignHeight);
}

void GuiHarness::push_motion(ImVec2 p) {
  SDL_Event e{};
  e.type = SDL_EVENT_MOUSE_MOTION;
  e.motion.x = p.x;
  e.motion.y = p.y;
  push(e);
}

void GuiHarness::push_button(ImVec2 p, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.down = down;
  e.button.clicks = 1;
  e.button.x = p.x;
  e.button.y = p.y;
  push(e);
}

void GuiHarness::move_mouse(ImVec2 p) { push_motion(to_window(p)); }

void GuiHarness::mouse_button(ImVec2 p, bool down) { push_button(to_window(p), down); }

void GuiHarness::click(ImVec2 p) { click_window_point(to_window(p)); }

void GuiHarness::click_window_point(ImVec2 p) {
  // The motion gets a frame of its own so Dear ImGui sees the hover before the press, and press
  // and release fall in separate frames so they count as a click.
  push_motion(p);
  frame();
  push_button(p, true);
  frame();
  push_button(p, false);
  frame();
}

void GuiHarness::wheel(ImVec2 p, float notches) {
  move_mouse(p);
  frame();
  SDL_Event e{};
  e.type = SDL_EVENT_MOUSE_WHEEL;
  // The wheel event is only pushed; the caller's next frame applies it.
  e.wheel.y = notches;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  const ImVec2 at = to_window(p);
  e.wheel.mouse_x = at.x;
  e.wheel.mouse_y = at.y;
  push(e);
}

void GuiHarness::click(const std::string& label) {
  const HarnessItem* found = item(label);
  if (!found) {
    ADD_FAILURE() << "no widget labelled \"" << label << "\" in the last frame";
    return;
  }
  // Only widgets from the last finished frame can be found.
  click(found->centre());
}

void GuiHarness::type_into_slider(const std::string& label, const std::string& text) {
  SDL_Event ctrl{};
  ctrl.type = SDL_EVENT_KEY_DOWN;
  ctrl.key.scancode = SDL_SCANCODE_LCTRL;
  ctrl.key.key = SDLK_LCTRL;
  ctrl.key.mod = SDL_KMOD_LCTRL;
  ctrl.key.down = true;
  // Holding Ctrl while clicking makes a Dear ImGui slider take typed text. The Enter key commits
  // the text, and the last two frames apply it.
  push(ctrl);
  click(label);
  ctrl.type = SDL_EVENT_KEY_UP;
  ctrl.key.mod = SDL_KMOD_NONE;
  ctrl.key.down = false;
  push(ctrl);
  frame();
  type(text);
  frame();
  key(SDL_SCANCODE_RETURN);
  frame(2);
}

void GuiHarness::expect_item_at(const std::string& label, ImVec2 min, ImVec2 max) const {
  const HarnessItem* it = item(label);
  if (!it) {
    ADD_FAILURE() << "no widget " << label;
    return;
  }
  // The last frame's rectangle must match exactly, corner by corner.
  EXPECT_FLOAT_EQ(it->min.x, min.x) << label;
  EXPECT_FLOAT_EQ(it->min.y, min.y) << label;
  EXPECT_FLOAT_EQ(it->max.x, max.x) << label;
  EXPECT_FLOAT_EQ(it->max.y, max.y) << label;
}

void GuiHarness::key(SDL_Scancode scancode, bool repeat, SDL_Keymod mod) {
  SDL_Event e{};
  e.type = SDL_EVENT_KEY_DOWN;
  e.key.scancode = scancode;
  // The key comes from the scancode with no modifiers, whatever `mod` holds.
  e.key.key = SDL_GetKeyFromScancode(scancode, SDL_KMOD_NONE, false);
  e.key.mod = mod;
  e.key.down = true;
  e.key.repeat = repeat;
  push(e);
  // The release is pushed straight after the press, so both reach the same frame.
  e.type = SDL_EVENT_KEY_UP;
  e.key.down = false;
  e.key.repeat = false;
  push(e);
}

void GuiHarness::type(const std::string& utf8) {
  SDL_Event e{};
  e.type = SDL_EVENT_TEXT_INPUT;
  // SDL copies pushed text events' strings only when it owns them; keep ours alive.
  static std::deque<std::string> keep;
  keep.push_back(utf8);
  e.text.text = keep.back().c_str();
  push(e);
}

const HarnessItem* GuiHarness::item(const std::string& label) const {
  // A widget whose label changes with the language keeps its id in a "###" suffix; it is found
  // by what it shows as well.
  for (const HarnessItem& it : items_) {
    // rfind at position 0 is a prefix test: "Play" finds "Play###play". The first match in frame
    // order wins.
    if (it.label == label || it.label.rfind(label + "###", 0) == 0) return &it;
  }
  return nullptr;
}
