#include "shell/frame.h"

#include <SDL3/SDL.h>

#include <utility>

#include "models/cache/cache_clearing.h"
#include "models/run/runner.h"
#include "screens/controls/controls_screen.h"
#include "screens/launcher/launcher_screen.h"
#include "screens/options/options_screen.h"
#include "settings/clock.h"
#include "shell/chrome.h"
#include "shell/close_prompt.h"
#include "shell/deadlines.h"
#include "shell/input.h"
#include "shell/layout.h"
#include "shell/play.h"
#include "shell/state.h"
#include "shell/window/desktop.h"
#include "shell/window/draw_data.h"
#include "text/language.h"
#include "ui/draw_watch.h"

namespace {

// Opens the content area of the current tab, where the layout has it; the keyboard and the
// pads move through it as through the main window.
void begin_content(const LauncherState& s) {
  const bool controls = s.tab == kTabControls;
  ImGui::SetCursorPos(controls ? kControlsContentPos : kHomeContentPos);
  ImGui::BeginChild("##content", controls ? kControlsContentSize : kHomeContentSize, ImGuiChildFlags_NavFlattened,
                    ImGuiWindowFlags_NoBackground);
}

// Whether the GAME FOLDER row still waits for the disk to say anything about the field's text.
bool folder_answer_pending(const GameFolder& folder) {
  return folder.game_folder[0] != '\0' && (!folder.lookout.answered || folder.view.checking);
}

// The current tab's body, each screen handed the owners it shows and changes.
void draw_content(LauncherState& s) {
  begin_content(s);
  const bool focus = std::exchange(s.focus_first_control, false);
  switch (s.tab) {
    case kTabLauncher: {
      LauncherScreen launcher{s.folder, s.run, s.cache, s.win.faces, s.win.window, s.win.fallback_fonts};
      draw_launcher_tab(launcher, focus);
      // PLAY takes the focus once the disk has said whether the game is there, unless the user
      // has taken a control meanwhile (is typing into the folder field, say): the focus is theirs.
      if (focus && folder_answer_pending(s.folder) && !ImGui::IsAnyItemActive()) s.focus_first_control = true;
      break;
    }
    case kTabOptions: {
      OptionsTab options{s.stores.game_settings,
                         s.stores.launcher_settings,
                         s.options.log_to_file,
                         s.paths.log_dir,
                         s.run.child.has_value(),
                         s.cache,
                         focus,
                         s.options.language_choice,
                         s.win.fallback_fonts};
      draw_options_tab(options);
      break;
    }
    case kTabControls:
      draw_controls_tab(s.stores.controls, s.win.pictures.controller_tex != nullptr, focus, s.win.fallback_fonts);
      break;
  }
  ImGui::EndChild();
}

// The window buttons and the tab bar, and what their clicks ask for.
void draw_chrome_buttons(LauncherState& s) {
  const ChromeClicks clicks = draw_window_buttons();
  if (clicks.minimise) minimise_window(s.win.window);
  if (clicks.close && !s.run.child) ask_to_close(s.close_prompt, s.stores, s.quit);
}

// A language's texts need the fonts for their characters in every face they are drawn in (a
// Japanese interface: a Japanese font behind each). Told once a language, at its first frame;
// the fonts are read over the next frames, and drawn from as soon as they are in.
void need_fonts_of_language(LauncherWindow& win) {
  const Language& language = current_language();
  if (std::exchange(win.fonts_know_language, &language) == &language) return;
  win.fallback_fonts.use_language(language);
  const std::vector<std::string_view> texts = current_texts();
  for (ImFont* font : {win.faces.regular, win.faces.bold, win.faces.large}) {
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
                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  {
    const FontScope regular(s.win.faces.regular, kRegularFontPx);
    g_drag_height.store(s.tab == kTabControls ? kControlsDragHeight : kHomeDragHeight);
    begin_content(s);  // its place under the window buttons; its body comes after them
    ImGui::EndChild();
    draw_chrome_buttons(s);
    draw_content(s);
    const int tab = draw_tab_bar(s.tab, s.win.faces, s.pads.controllers);
    if (tab >= 0) switch_tab(s, tab, false);
    draw_close_prompt(s.close_prompt, s.stores, s.quit);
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

// Presents the frame, unless its picture is the one on screen: the window keeps that.
void present(LauncherState& s) {
  FrameScene scene;
  if (!SDL_GetRenderOutputSize(s.win.renderer, &scene.output_w, &scene.output_h)) scene.output_w = scene.output_h = 0;
  scene.backdrop = s.tab == kTabControls ? BackdropScene::kControls : BackdropScene::kHome;
  const bool redraw = std::exchange(s.loop.redraw, false);
  s.loop.drew =
      show_frame(s.win.kept_frame, s.win.renderer, scene, *ImGui::GetDrawData(), redraw, [&] { draw_frame(s, scene); });
  if (!s.loop.drew) return;
  tell_draw_watcher(DrawCall::kPresent);
  SDL_RenderPresent(s.win.renderer);
  tell_draw_watcher(DrawCall::kPresented);
}

// The one piece of a tab body's work that is not drawing: the CONTROLS body asks, before its
// first caption, whether another program changed the mouse settings file, and the OPTIONS body
// the game settings file (at most every 700 ms). It goes on while the window is away, so the
// copy follows the file just as it does on screen. The other bodies only read their models,
// except the OPTIONS tab's correction of a stored output size, which matters only once that
// tab is on screen: the first visible frame makes it before anything shows.
void keep_up_unseen_tab(LauncherState& s) {
  if (s.tab == kTabControls) s.stores.controls.ReloadCheck();
  if (s.tab == kTabOptions) s.stores.game_settings.follow(s.stores.game_settings.now_ns());
}

// The disk's answers the frame shows, and the questions the frame asks it: the GAME FOLDER
// row's and the shader cache's.
void look_at_disk(LauncherState& s, bool seen) {
  const std::int64_t now = monotonic_ns();
  s.folder.view = keep_folder_looked_at(s.folder.lookout, s.folder.folder_report, s.folder.game_folder.data(),
                                        s.paths.package_root, s.disk, now, seen);
  keep_cache_clearing(s.cache, s.paths.shader_cache_dir, s.disk, now);
}

}  // namespace

void frame(LauncherState& s) {
  poll_events(s);
  take_folder_answer(s.folder, s.run);
  // Whatever the run was and however it ended, the window comes back; so whether it is seen
  // is looked at only afterwards. What the user holds or presses meanwhile is not for us.
  follow_run(s, &s.disk);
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
  feed_pads_to_gui(s);  // what the pads hold, as the GUI's own input for this frame
  ImGui::NewFrame();
  build_gui(s);
  start_asked_run(s);     // PLAY or the key install, clicked in this frame
  look_at_disk(s, seen);  // a folder typed or taken, or a cache to empty, in this frame is asked about at once
  present(s);
}

void run_frame_loop(LauncherState& s) {
  while (!s.quit) {
    const std::int64_t start = monotonic_ns();
    frame(s);
    if (!s.quit) wait_for_next_frame(s, start);
  }
}
