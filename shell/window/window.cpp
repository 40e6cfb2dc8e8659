#include "shell/window/window.h"

#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "fonts/face_files.h"
#include "images/texture.h"
#include "platform/platform.h"
#include "shell/layout.h"
#include "shell/window/draw_data.h"
#include "shell/window/shade.h"
#include "shell/window/style.h"
#include "shell/window/window_icon.h"
#include "ui/draw_watch.h"

namespace fs = std::filesystem;

std::atomic<int> g_drag_height{kHomeDragHeight};

namespace {

PixelSize window_size(SDL_Window* window) {
  PixelSize size;
  if (!SDL_GetWindowSize(window, &size.w, &size.h)) size = {};
  return size;
}

// The area of `display` that windows may use; 0 x 0 when SDL cannot tell.
PixelSize usable_area(SDL_DisplayID display) {
  SDL_Rect area{};
  if (display == 0 || !SDL_GetDisplayUsableBounds(display, &area)) return {};
  return {area.w, area.h};
}

using ImeDataFn = void (*)(ImGuiContext*, ImGuiViewport*, ImGuiPlatformImeData*);

// Dear ImGui places the text cursor for input methods in design units; the platform backend
// hands that place to SDL, which wants window coordinates. The backend's own function waits
// in Platform_ImeUserData.
void set_ime_data_in_window_units(ImGuiContext* ctx, ImGuiViewport* viewport, ImGuiPlatformImeData* data) {
  const auto backend = reinterpret_cast<ImeDataFn>(ImGui::GetPlatformIO().Platform_ImeUserData);
  if (!backend) return;
  SDL_Window* window =
      SDL_GetWindowFromID(static_cast<SDL_WindowID>(reinterpret_cast<intptr_t>(viewport->PlatformHandle)));
  const PixelSize size = window ? window_size(window) : PixelSize{};
  ImGuiPlatformImeData scaled = *data;
  scaled.InputPos.x = to_window_units(data->InputPos.x, size.w, kDesignWidth);
  scaled.InputPos.y = to_window_units(data->InputPos.y, size.h, kDesignHeight);
  scaled.InputLineHeight = to_window_units(data->InputLineHeight, size.h, kDesignHeight);
  backend(ctx, viewport, &scaled);
}

}  // namespace

SDL_HitTestResult SDLCALL hit_test(SDL_Window* window, const SDL_Point* point, void*) {
  const PixelSize size = window ? window_size(window) : PixelSize{};
  if (in_drag_strip(static_cast<float>(point->x), static_cast<float>(point->y), size, g_drag_height.load())) {
    return SDL_HITTEST_DRAGGABLE;
  }
  return SDL_HITTEST_NORMAL;
}

bool create_window(LauncherWindow& win) {
  // SDL window coordinates are device pixels on Windows and X11, so the window asks for the
  // design size times the scale of the display it is about to open on.
  const SDL_DisplayID display = SDL_GetPrimaryDisplay();
  win.scale = fitting_scale(SDL_GetDisplayContentScale(display), usable_area(display));
  const PixelSize size = window_size_for(win.scale);
  win.window = SDL_CreateWindow("Glimwick", size.w, size.h, SDL_WINDOW_BORDERLESS);
  if (!win.window) return false;
  set_window_icon(win.window);  // a window without its icon works all the same
  win.renderer = SDL_CreateRenderer(win.window, nullptr);
  return win.renderer != nullptr;
}

void follow_display_scale(LauncherWindow& win) {
  apply_display_scale(win, SDL_GetWindowDisplayScale(win.window), usable_area(SDL_GetDisplayForWindow(win.window)));
}

void apply_display_scale(LauncherWindow& win, float reported_scale, PixelSize usable) {
  win.scale = fitting_scale(reported_scale, usable);
  const PixelSize wanted = window_size_for(win.scale);
  if (window_size(win.window) == wanted) return;
  SDL_SetWindowSize(win.window, wanted.w, wanted.h);
  platform::round_window_corners(win.window);  // the corners follow the new client width
}

void mouse_event_to_design_units(LauncherWindow& win, SDL_Event& e) {
  const PixelSize size = window_size(win.window);
  const auto x = [&](float v) { return to_design_units(v, size.w, kDesignWidth); };
  const auto y = [&](float v) { return to_design_units(v, size.h, kDesignHeight); };
  switch (e.type) {
    case SDL_EVENT_MOUSE_MOTION:
      e.motion.x = x(e.motion.x);
      e.motion.y = y(e.motion.y);
      e.motion.xrel = x(e.motion.xrel);
      e.motion.yrel = y(e.motion.yrel);
      win.pointer = DesignPoint{e.motion.x, e.motion.y};
      break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
      e.button.x = x(e.button.x);
      e.button.y = y(e.button.y);
      win.pointer = DesignPoint{e.button.x, e.button.y};
      break;
    case SDL_EVENT_MOUSE_WHEEL:
      e.wheel.mouse_x = x(e.wheel.mouse_x);
      e.wheel.mouse_y = y(e.wheel.mouse_y);
      break;
    case SDL_EVENT_WINDOW_MOUSE_LEAVE: win.pointer.reset(); break;
    default: break;
  }
}

void begin_backend_frame(LauncherWindow& win) {
  ImGui_ImplSDLRenderer3_NewFrame();
  ImGui_ImplSDL3_NewFrame();
  give_pointer_in_design_units(win);

  // The backend gave the window's size; the GUI is laid out in design units whatever the window
  // measures, and drawn at the output's pixels per design unit. A minimised window keeps the
  // backend's empty size, so nothing is laid out for it.
  ImGuiIO& io = ImGui::GetIO();
  if (io.DisplaySize.x > 0 && io.DisplaySize.y > 0) {
    PixelSize output;
    if (!SDL_GetRenderOutputSize(win.renderer, &output.w, &output.h)) output = {};
    const ScalePair pixels_per_unit = framebuffer_scale(output);
    io.DisplaySize = ImVec2(kDesignWidth, kDesignHeight);
    io.DisplayFramebufferScale = ImVec2(pixels_per_unit.x, pixels_per_unit.y);
  }
}

void give_pointer_in_design_units(const LauncherWindow& win) {
  // The platform backend may add where the desktop says the pointer is, in window coordinates,
  // when it starts a frame. While the pointer is over our window, its place in design units
  // comes right after and is the one the frame goes by. Elsewhere both say it is outside the
  // window: a window coordinate beyond the window's edges lies beyond the design's too.
  if (win.pointer) ImGui::GetIO().AddMousePosEvent(win.pointer->x, win.pointer->y);
}

namespace {

// Tells a draw watcher of each batch of triangles the backend is about to draw (callbacks such
// as a texture copy tell it themselves).
void tell_watcher_of_gui_geometry(const ImDrawData& draw_data) {
  for (const ImDrawList* list : draw_data.CmdLists) {
    for (const ImDrawCmd& command : list->CmdBuffer) {
      if (command.UserCallback || command.ElemCount == 0) continue;
      tell_draw_watcher(DrawCall::kGeometry, reinterpret_cast<SDL_Texture*>(command.GetTexID()));
    }
  }
}

}  // namespace

void render_gui(LauncherWindow& win) {
  ImDrawData* draw_data = ImGui::GetDrawData();
  make_textures(*draw_data);  // the ids the watcher is told are the textures' own
  if (draw_is_watched()) tell_watcher_of_gui_geometry(*draw_data);
  render_draw_data(win.renderer, win.gui_lists.split(*draw_data));
}

void set_up_gui(LauncherWindow& win, const Paths& paths) {
  platform::round_window_corners(win.window);
  SDL_SetWindowHitTest(win.window, hit_test, nullptr);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no layout file, ever
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
  ImGui::StyleColorsDark();
  win.faces = load_fonts(paths.fallback_font);
  apply_style();
  ImGui_ImplSDL3_InitForSDLRenderer(win.window, win.renderer);
  // The launcher reads the pads itself (models/pads/controllers.h): the backend opens none.
  ImGui_ImplSDL3_SetGamepadMode(ImGui_ImplSDL3_GamepadMode_Manual, nullptr, 0);
  ImGui_ImplSDLRenderer3_Init(win.renderer);
  ImGuiPlatformIO& platform_io = ImGui::GetPlatformIO();
  platform_io.Platform_ImeUserData = reinterpret_cast<void*>(platform_io.Platform_SetImeDataFn);
  platform_io.Platform_SetImeDataFn = set_ime_data_in_window_units;

  win.pictures.background_tex = load_texture(win.renderer, paths.background);
  win.pictures.logo_tex = load_texture(win.renderer, paths.logo);
  win.pictures.controller_tex = controller_texture(win.renderer);
  win.pictures.shade_tex = make_shade_texture(win.renderer);
}

void shut_down_gui() {
  ImGui_ImplSDLRenderer3_Shutdown();
  ImGui_ImplSDL3_Shutdown();
  ImGui::DestroyContext();
}
