#include "launcher/frame.h"

#include <SDL3/SDL.h>
#include <imgui_impl_sdl3.h>

#include "launcher/backdrop.h"
#include "launcher/folder_picker.h"
#include "launcher/kept_frame.h"
#include "launcher/layout.h"
#include "launcher/runner.h"
#include "launcher/state.h"
#include "launcher/tabs.h"
#include "launcher/window.h"
#include "ui/colours.h"
#include "ui/draw_watch.h"
#include "ui/fonts.h"
#include "ui/widgets.h"

namespace {

constexpr const char* kVersion = "0.7 Beta";
constexpr Uint32 kFrameSleepMs = 16;

void poll_events(LauncherState& s) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_EVENT_KEY_DOWN && !event.key.repeat && s.controls.capture >= 0 &&
        s.controls.OnKey(event.key.scancode)) {
      continue;  // the waiting binding took the key; the GUI never sees it
    }
    mouse_event_to_design_units(s, event);
    ImGui_ImplSDL3_ProcessEvent(&event);
    if (event.type == SDL_EVENT_QUIT || event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) s.quit = true;
    if (event.type == SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED) follow_display_scale(s);
    // A renderer that lost its device or its render targets lost what they held too.
    if (event.type == SDL_EVENT_RENDER_TARGETS_RESET || event.type == SDL_EVENT_RENDER_DEVICE_RESET) {
      forget_backdrop(s.backdrop);
      forget_kept_frame(s.kept_frame);
    }
  }
}

// The minimise and close buttons sit in a child window of their own, submitted after the
// content area: on the CONTROLS tab the content area covers them, and only a window that comes
// later is drawn above it and gets the mouse. The child clips what is drawn in it, so it
// reaches one border width past the buttons on every side; otherwise their white borders
// would be cut on the outer sides.
void draw_window_buttons(LauncherState& s) {
  constexpr float kGlyphThickness = 2.5f;
  constexpr float kBorderPx = 2.0f;
  const ImVec2 button_size{40, 34};
  // Both buttons span 1038..1128 x 18..52.
  ImGui::SetCursorPos(ImVec2(1038 - kBorderPx, 18 - kBorderPx));
  ImGui::BeginChild("##chrome", ImVec2(90 + 2 * kBorderPx, 34 + 2 * kBorderPx), ImGuiChildFlags_None,
                    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar);
  ImGui::SetCursorPos(ImVec2(kBorderPx, kBorderPx));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, kBorderPx);
  ImGui::PushStyleColor(ImGuiCol_Border, kWhite);
  ImDrawList* draw = ImGui::GetWindowDrawList();

  if (ImGui::Button("##min", button_size)) minimise_window(s.window);
  {
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    const float y = (lo.y + hi.y) * 0.5f + 3;
    draw->AddLine(ImVec2(lo.x + 12, y), ImVec2(hi.x - 12, y), IM_COL32_WHITE, kGlyphThickness);
  }

  ImGui::SameLine(0, 10);
  if (ImGui::Button("##close", button_size) && !s.child) s.quit = true;
  {
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    draw->AddLine(ImVec2(lo.x + 13, lo.y + 10), ImVec2(hi.x - 13, hi.y - 10), IM_COL32_WHITE, kGlyphThickness);
    draw->AddLine(ImVec2(hi.x - 13, lo.y + 10), ImVec2(lo.x + 13, hi.y - 10), IM_COL32_WHITE, kGlyphThickness);
  }

  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
  ImGui::EndChild();
}

void draw_content(LauncherState& s) {
  const bool controls = s.tab == kTabControls;
  ImGui::SetCursorPos(controls ? kControlsContentPos : kHomeContentPos);
  ImGui::BeginChild("##content", controls ? kControlsContentSize : kHomeContentSize, ImGuiChildFlags_None,
                    ImGuiWindowFlags_NoBackground);
  switch (s.tab) {
    case kTabLauncher: draw_launcher_tab(s); break;
    case kTabOptions: {
      OptionsTab options{s.game_settings, s.launcher_settings, s.log_to_file, s.shader_cache_message,
                         s.log_dir,       s.title_dir,         s.child.has_value()};
      draw_options_tab(options);
      break;
    }
    case kTabControls: draw_controls_tab(s.controls, s.controller_tex != nullptr); break;
  }
  ImGui::EndChild();
}

void draw_tab_bar(LauncherState& s) {
  static constexpr const char* kTabLabels[] = {"LAUNCHER", "OPTIONS", "CONTROLS"};
  const ImVec2 tab_size{140, 46};
  ImGui::SetCursorPos(ImVec2(36, 574));
  {
    const FontScope bold(s.font_bold, kBoldFontPx);
    for (int tab = kTabLauncher; tab <= kTabControls; ++tab) {
      if (tab != kTabLauncher) ImGui::SameLine(0, 12);
      if (gw_button(kTabLabels[tab], tab_size, s.tab == tab)) {
        s.controls.capture = -1;
        s.tab = tab;
      }
    }
  }

  ImGui::SameLine(0, 18);
  ImGui::AlignTextToFramePadding();
  ImGui::TextDisabled("Glimwick %s", kVersion);
}

void build_gui(LauncherState& s) {
  ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always, ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(kDesignWidth, kDesignHeight), ImGuiCond_Always);
  ImGui::Begin("##launcher", nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
  {
    const FontScope regular(s.font_regular, kRegularFontPx);
    g_drag_height.store(s.tab == kTabControls ? 12 : 64);
    draw_content(s);
    draw_window_buttons(s);
    draw_tab_bar(s);
  }
  ImGui::End();
  ImGui::Render();
}

// The whole picture of a frame, from the clear colour up, into the current render target.
void draw_frame(LauncherState& s, const FrameScene& scene) {
  draw_backdrop(s, scene.output_w, scene.output_h, scene.backdrop);
  render_gui(s.renderer);
}

void render(LauncherState& s) {
  FrameScene scene;
  if (!SDL_GetRenderOutputSize(s.renderer, &scene.output_w, &scene.output_h)) scene.output_w = scene.output_h = 0;
  scene.backdrop = s.tab == kTabControls ? BackdropScene::kControls : BackdropScene::kHome;
  show_frame(s.kept_frame, s.renderer, scene, *ImGui::GetDrawData(), [&] { draw_frame(s, scene); });
  tell_draw_watcher(DrawCall::kPresent);
  SDL_RenderPresent(s.renderer);
}

// Whether anyone can see the window: a minimised, hidden or fully covered window shows
// nothing, so its frames build and draw nothing either.
bool window_is_seen(SDL_Window* window) {
  constexpr SDL_WindowFlags kUnseen = SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN | SDL_WINDOW_OCCLUDED;
  return window && (window_flags(window) & kUnseen) == 0;
}

// The one piece of a tab body's work that is not drawing: the CONTROLS body asks, before its
// first caption, whether another program changed the mouse settings file (at most every
// 700 ms). It goes on while the window is away, so the editor's copy follows the file just as
// it does on screen. The other bodies only read their models, except the OPTIONS tab's
// correction of a stored output size, which matters only once that tab is on screen: the first
// visible frame makes it before anything shows.
void keep_up_unseen_tab(LauncherState& s) {
  if (s.tab == kTabControls) s.controls.ReloadCheck();
}

}  // namespace

void frame(LauncherState& s) {
  poll_events(s);
  take_folder_answer(s);
  // Whatever the run was and however it ended, the window comes back; so whether it is seen
  // is looked at only afterwards.
  if (check_child(s)) bring_window_back(s.window);
  if (!window_is_seen(s.window)) {
    keep_up_unseen_tab(s);
    return;
  }
  begin_gui_frame(s);
  build_gui(s);
  render(s);
}

void run_frame_loop(LauncherState& s) {
  while (!s.quit) {
    frame(s);
    SDL_Delay(kFrameSleepMs);
  }
}
