#include "launcher/frame.h"

#include <SDL3/SDL.h>
#include <imgui_impl_sdl3.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "launcher/close_prompt.h"
#include "launcher/play.h"
#include "launcher/state.h"
#include "launcher/tabs.h"
#include "launcher/window/desktop.h"
#include "launcher/window/draw_data.h"
#include "launcher/window/layout.h"
#include "settings/clock.h"
#include "settings/shader_cache.h"
#include "ui/colours.h"
#include "ui/draw_watch.h"
#include "ui/fonts.h"
#include "ui/language.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace {

constexpr const char* kVersion = "0.7 Beta";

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
    if (key_down && !event.key.repeat && s.stores.controls.capture >= 0 && s.stores.controls.OnKey(event.key.scancode)) {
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
    if (event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) ask_to_close(s);
    if (event.type == SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED) follow_display_scale(s.win);
    // A renderer that lost its device or its render targets lost what they held too.
    if (event.type == SDL_EVENT_RENDER_TARGETS_RESET || event.type == SDL_EVENT_RENDER_DEVICE_RESET) {
      forget_backdrop(s.win.backdrop);
      forget_kept_frame(s.win.kept_frame);
    }
  }
}

bool any_key_held() {
  int count = 0;
  const bool* keys = SDL_GetKeyboardState(&count);
  return keys && std::any_of(keys, keys + count, [](bool down) { return down; });
}

// The pads, once a frame: nothing while a game runs or while the gate after a run is closed.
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

// The minimise and close buttons sit in a child window of their own. On the CONTROLS tab the
// content area covers them, and only a window opened after it is drawn above it and gets the
// mouse; yet they come first in reading order, so build_gui opens the content area before them
// and fills it after them. The child clips what is drawn in it, so it reaches one border width
// past the buttons on every side; otherwise their white borders would be cut on the outer sides.
void draw_window_buttons(LauncherState& s) {
  constexpr float kGlyphThickness = 2.5f;
  constexpr float kBorderPx = 2.0f;
  const ImVec2 button_size{40, 34};
  // Both buttons span 1038..1128 x 18..52.
  ImGui::SetCursorPos(ImVec2(1038 - kBorderPx, 18 - kBorderPx));
  ImGui::BeginChild("##chrome", ImVec2(90 + 2 * kBorderPx, 34 + 2 * kBorderPx), ImGuiChildFlags_NavFlattened,
                    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar);
  ImGui::SetCursorPos(ImVec2(kBorderPx, kBorderPx));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, kBorderPx);
  ImGui::PushStyleColor(ImGuiCol_Border, kWhite);
  ImDrawList* draw = ImGui::GetWindowDrawList();

  if (ImGui::Button("##min", button_size)) minimise_window(s.win.window);
  {
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    const float y = (lo.y + hi.y) * 0.5f + 3;
    draw->AddLine(ImVec2(lo.x + 12, y), ImVec2(hi.x - 12, y), IM_COL32_WHITE, kGlyphThickness);
  }

  ImGui::SameLine(0, 10);
  if (ImGui::Button("##close", button_size) && !s.run.child) ask_to_close(s);
  {
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    draw->AddLine(ImVec2(lo.x + 13, lo.y + 10), ImVec2(hi.x - 13, hi.y - 10), IM_COL32_WHITE, kGlyphThickness);
    draw->AddLine(ImVec2(hi.x - 13, lo.y + 10), ImVec2(lo.x + 13, hi.y - 10), IM_COL32_WHITE, kGlyphThickness);
  }

  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
  ImGui::EndChild();
}

// Opens the content area of the current tab, where the frame loop has it; the keyboard and the
// pads move through it as through the main window.
void begin_content(const LauncherState& s) {
  const bool controls = s.tab == kTabControls;
  ImGui::SetCursorPos(controls ? kControlsContentPos : kHomeContentPos);
  ImGui::BeginChild("##content", controls ? kControlsContentSize : kHomeContentSize, ImGuiChildFlags_NavFlattened,
                    ImGuiWindowFlags_NoBackground);
}

bool folder_answer_pending(const GameFolder& folder);

void draw_content(LauncherState& s) {
  begin_content(s);
  const bool focus = std::exchange(s.focus_first_control, false);
  switch (s.tab) {
    case kTabLauncher: {
      LauncherTab launcher{s.folder, s.run, s.stores, s.paths, s.options, s.win, s.win.fallback_fonts};
      draw_launcher_tab(launcher, focus);
      // PLAY takes the focus once the disk has said whether the game is there, unless the user
      // has taken a control meanwhile (is typing into the folder field, say): the focus is theirs.
      if (focus && folder_answer_pending(s.folder) && !ImGui::IsAnyItemActive()) s.focus_first_control = true;
      break;
    }
    case kTabOptions: {
      OptionsTab options{s.stores.game_settings,        s.stores.launcher_settings,   s.options.log_to_file,
                         s.options.shader_cache_message, s.paths.log_dir,              s.run.child.has_value(),
                         s.options.clear_cache_asked,    s.options.cache_clearing,     s.options.cache_clearing_late,
                         focus,                          s.options.language_choice,    s.win.fallback_fonts};
      draw_options_tab(options);
      break;
    }
    case kTabControls: draw_controls_tab(s.stores.controls, s.win.pictures.controller_tex != nullptr, focus); break;
  }
  ImGui::EndChild();
}

void draw_tab_bar(LauncherState& s) {
  static constexpr const char* kTabLabels[] = {N_("LAUNCHER"), N_("OPTIONS"), N_("CONTROLS")};
  // The ids stay whatever the language, so a language switch keeps the focus where it was.
  static constexpr const char* kTabIds[] = {"###tab_launcher", "###tab_options", "###tab_controls"};
  const ImVec2 tab_size{140, 46};
  ImGui::SetCursorPos(ImVec2(36, 574));
  {
    const FontScope bold(s.win.font_bold, kBoldFontPx);
    for (int tab = kTabLauncher; tab <= kTabControls; ++tab) {
      if (tab != kTabLauncher) ImGui::SameLine(0, 12);
      // A longer word widens its button rather than spilling out of it.
      const char* label = tr(kTabLabels[tab]);
      const float width = std::max(tab_size.x, ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x);
      if (gw_button((std::string(label) + kTabIds[tab]).c_str(), ImVec2(width, tab_size.y), s.tab == tab)) {
        switch_tab(s, tab, false);
      }
    }
  }

  ImGui::SameLine(0, 18);
  ImGui::AlignTextToFramePadding();
  coloured_text(ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled), std::string("Glimwick ") + kVersion);
  if (s.pads.controllers.connected()) {
    ImGui::SameLine(0, 18);
    const std::string hint = s.pads.controllers.hint();
    coloured_text(ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled), hint);
  }
}

// A language's texts need the fonts for their characters in every face they are drawn in (a
// Japanese interface: a Japanese font behind each). Told once a language, at its first frame;
// the fonts are read over the next frames, and drawn from as soon as they are in.
void need_fonts_of_language(LauncherWindow& win) {
  const Language& language = current_language();
  if (std::exchange(win.fonts_know_language, &language) == &language) return;
  const std::vector<std::string_view> texts = current_texts();
  for (ImFont* font : {win.font_regular, win.font_bold, win.font_large}) {
    const FontScope face(font, 0.0f);
    if (font) {
      for (const std::string_view text : texts) win.fallback_fonts.need(text);
    }
  }
}

void build_gui(LauncherState& s) {
  // A language chosen in the last frame speaks from this one on, in every text of it.
  if (const Language* chosen = std::exchange(s.options.language_choice, nullptr)) set_language(*chosen);
  need_fonts_of_language(s.win);
  ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always, ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(kDesignWidth, kDesignHeight), ImGuiCond_Always);
  ImGui::Begin("##launcher", nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
  {
    const FontScope regular(s.win.font_regular, kRegularFontPx);
    g_drag_height.store(s.tab == kTabControls ? 12 : 64);
    begin_content(s);  // its place under the window buttons; its body comes after them
    ImGui::EndChild();
    draw_window_buttons(s);
    draw_content(s);
    draw_tab_bar(s);
    draw_close_prompt(s);
  }
  ImGui::End();
  ImGui::Render();
}

// The whole picture of a frame, from the clear colour up, into the current render target.
void draw_frame(LauncherState& s, const FrameScene& scene) {
  make_textures(*ImGui::GetDrawData());  // the CONTROLS panel in the backdrop draws with the font atlas
  draw_backdrop(s.win.renderer, s.win.pictures, s.win.backdrop, scene.output_w, scene.output_h, scene.backdrop);
  render_gui(s.win);
}

void render(LauncherState& s) {
  FrameScene scene;
  if (!SDL_GetRenderOutputSize(s.win.renderer, &scene.output_w, &scene.output_h)) scene.output_w = scene.output_h = 0;
  scene.backdrop = s.tab == kTabControls ? BackdropScene::kControls : BackdropScene::kHome;
  const bool redraw = std::exchange(s.loop.redraw, false);
  // A picture that is the one on screen is not presented again: the window keeps it.
  s.loop.drew = show_frame(s.win.kept_frame, s.win.renderer, scene, *ImGui::GetDrawData(), redraw,
                           [&] { draw_frame(s, scene); });
  if (!s.loop.drew) return;
  tell_draw_watcher(DrawCall::kPresent);
  SDL_RenderPresent(s.win.renderer);
  tell_draw_watcher(DrawCall::kPresented);
}

// Whether anyone can see the window: a minimised, hidden or fully covered window shows
// nothing, so its frames build and draw nothing either.
bool window_is_seen(SDL_Window* window) {
  constexpr SDL_WindowFlags kUnseen = SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN | SDL_WINDOW_OCCLUDED;
  return window && (window_flags(window) & kUnseen) == 0;
}

// The one piece of a tab body's work that is not drawing: the CONTROLS body asks, before its
// first caption, whether another program changed the mouse settings file, and the OPTIONS body
// the game settings file (at most every 700 ms). It goes on while the window is away, so the
// copy follows the file just as it does on screen. The other bodies only read their models, except the OPTIONS tab's
// correction of a stored output size, which matters only once that tab is on screen: the first
// visible frame makes it before anything shows.
void keep_up_unseen_tab(LauncherState& s) {
  if (s.tab == kTabControls) s.stores.controls.ReloadCheck();
  if (s.tab == kTabOptions) s.stores.game_settings.follow(s.stores.game_settings.now_ns());
}

// Whether the GAME FOLDER row still waits for the disk to say anything about the field's text.
bool folder_answer_pending(const GameFolder& folder) {
  return folder.game_folder[0] != '\0' && (!folder.lookout.answered || folder.view.checking);
}

// The disk worker's answers the frame shows, and the questions the frame asks it: the GAME
// FOLDER row's and the shader cache's.
void look_at_disk(LauncherState& s, bool seen) {
  const std::int64_t now = monotonic_ns();
  s.folder.view =
      keep_folder_looked_at(s.folder.lookout, s.folder.folder_report, s.folder.game_folder.data(), s.disk, now, seen);
  keep_cache_clearing(s.cache, s.options, shader_cache_dir(s.paths.title_dir), s.disk, now);
}

}  // namespace

void switch_tab(LauncherState& s, int tab, bool focus_first_control) {
  s.stores.controls.EndCapture();
  s.tab = tab;
  s.focus_first_control = focus_first_control;
}

void frame(LauncherState& s) {
  poll_events(s);
  take_folder_answer(s.folder, s.run);
  // Whatever the run was and however it ended, the window comes back; so whether it is seen
  // is looked at only afterwards. What the user holds or presses meanwhile is not for us.
  if (end_of_run(s.run, s.stores, s.folder, s.paths.package_root, &s.disk)) {
    bring_window_back(s.win.window);
    s.pads.input_gate.close(static_cast<std::int64_t>(SDL_GetTicksNS()));
    s.focus_first_control = true;
  }
  take_run_end_answer(s.run);
  take_controller_input(s);
  sync_settings(s.stores, monotonic_ns());
  const bool seen = window_is_seen(s.win.window);
  look_at_disk(s, seen);
  if (!seen) {
    keep_up_unseen_tab(s);
    s.loop.redraw = true;  // whatever the window showed before it went away, it shows anew
    s.loop.drew = false;
    return;
  }
  s.win.fallback_fonts.load_pending();  // what the last frame's texts lacked, before this one draws them
  begin_backend_frame(s.win);
  s.pads.controllers.feed_gui();  // what the pads hold, as the GUI's own input for this frame
  ImGui::NewFrame();
  build_gui(s);
  look_at_disk(s, seen);  // a folder typed or taken, or a cache to empty, in this frame is asked about at once
  render(s);
}

namespace {

constexpr std::int64_t kBindingsCheckNs = 700'000'000;   // the CONTROLS tab's look at its file
constexpr std::int64_t kHeldStoreRetryNs = 250'000'000;  // a store whose file is held tries again
constexpr std::int64_t kDialogPollNs = 100'000'000;      // SDL hands some dialogs' answers over in
                                                         // its event pump

bool mouse_button_held() { return SDL_GetMouseState(nullptr, nullptr) != 0; }

Motion motion_of(LauncherState& s) {
  Motion m;
  m.seen = window_is_seen(s.win.window);
  m.drew = s.loop.drew;
  m.key_held = any_key_held() || s.pads.controllers.held();
  m.button_held = mouse_button_held();
  m.popup_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
  m.typing = ImGui::GetIO().WantTextInput;
  m.child_unwatched = s.run.child && !s.run.child_watched;
  return m;
}

// The nearest deadline of the launcher's own clocks after a frame that began at `start`.
std::int64_t clocks_deadline(const LauncherState& s, bool seen, std::int64_t start, std::int64_t now) {
  const auto when = [](bool due, std::int64_t at) { return due ? at : std::int64_t{-1}; };
  const Stores& st = s.stores;
  const bool store_waits = st.game_settings.disk.waiting() || st.launcher_settings.disk.waiting() ||
                           st.controls.store.disk.waiting();
  const bool store_held = st.game_settings.held() || st.launcher_settings.held() || st.controls.store.held();
  return nearest_deadline({
      folder_deadline_ns(s.folder.lookout, seen, now),
      when(seen && s.tab == kTabControls, start + kBindingsCheckNs),
      when(store_waits && !store_held, start + kFramePaceNs),  // a coalesced save
      when(store_held, start + kHeldStoreRetryNs),
      when(s.folder.picker.open, start + kDialogPollNs),
      when(!s.pads.input_gate.open(), start + InputGate::kQuietNs),
      when(seen && s.win.fallback_fonts.waiting(), start + kFramePaceNs),  // a font to load, then draw with
      when(seen && s.tab == kTabOptions, start + Ini::kFollowSpacingNs),   // OPTIONS follows its file
      cache_clearing_deadline_ns(s.cache, now),
  });
}

// After a frame that began at `start`: sleeps at the frame pace while something moves, or
// waits for an event or the nearest deadline while nothing does.
void wait_for_next_frame(LauncherState& s, std::int64_t start) {
  PaceInput in;
  in.now_ns = monotonic_ns();
  in.frame_start_ns = start;
  in.last_input_ns = s.loop.last_input_ns;
  in.motion = motion_of(s);
  in.deadline_ns = clocks_deadline(s, in.motion.seen, start, in.now_ns);
  const Pace pace = next_pace(in);
  if (pace.kind == Pace::kSleep) {
    SDL_DelayNS(static_cast<Uint64>(pace.ns));
    return;
  }
  constexpr std::int64_t kNsPerMs = 1'000'000;
  const Sint32 timeout_ms = pace.ns < 0 ? -1 : static_cast<Sint32>((pace.ns + kNsPerMs - 1) / kNsPerMs);
  SDL_WaitEventTimeout(nullptr, timeout_ms);
  // Events come in bursts (a pointer moving): one frame takes a frame pace's worth of them.
  const std::int64_t since = monotonic_ns() - start;
  if (since >= 0 && since < kFramePaceNs) SDL_DelayNS(static_cast<Uint64>(kFramePaceNs - since));
}

}  // namespace

void run_frame_loop(LauncherState& s) {
  while (!s.quit) {
    const std::int64_t start = monotonic_ns();
    frame(s);
    if (!s.quit) wait_for_next_frame(s, start);
  }
}
