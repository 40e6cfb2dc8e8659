#include "launcher/window.h"

#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "images/texture.h"
#include "platform/platform.h"
#include "ui/colours.h"
#include "ui/command_lists.h"
#include "ui/draw_watch.h"
#include "ui/fonts.h"

namespace fs = std::filesystem;

std::atomic<int> g_drag_height{64};

namespace {

WindowWatcher g_window_watcher = nullptr;
DesktopFlags g_desktop_flags = nullptr;

bool is_existing_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

void load_fonts(LauncherState& s) {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  const FontCandidates fonts = font_candidates(platform::environment_path("WINDIR"), s.launcher_dir);

  for (const fs::path& file : fonts.regular) {
    if (!is_existing_file(file)) continue;
    s.font_regular = atlas->AddFontFromFileTTF(platform::utf8_from_path(file).c_str(), kRegularFontPx);
    if (s.font_regular) break;
  }
  for (const fs::path& file : fonts.bold) {
    if (!is_existing_file(file)) continue;
    const std::string utf8 = platform::utf8_from_path(file);
    s.font_bold = atlas->AddFontFromFileTTF(utf8.c_str(), kBoldFontPx);
    s.font_large = atlas->AddFontFromFileTTF(utf8.c_str(), kLargeFontPx);
    if (s.font_bold && s.font_large) break;
  }
  if (!s.font_regular) atlas->AddFontDefault();
}

void apply_style() {
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 0;
  style.ChildRounding = 9;
  style.PopupRounding = 9;
  style.PopupBorderSize = 1;
  style.FramePadding = ImVec2(12, 7);
  style.FrameRounding = 9;
  style.FrameBorderSize = 1;
  style.ItemSpacing = ImVec2(10, 9);
  style.ScrollbarSize = 12;
  style.ScrollbarRounding = 9;
  style.GrabRounding = 9;

  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = ImVec4(0.97f, 0.96f, 1.00f, 1.00f);
  c[ImGuiCol_TextDisabled] = ImVec4(0.72f, 0.68f, 0.82f, 1.00f);
  c[ImGuiCol_WindowBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_PopupBg] = ImVec4(0.08f, 0.05f, 0.14f, 0.97f);
  c[ImGuiCol_Border] = ImVec4(0.75f, 0.62f, 1.00f, 0.55f);
  c[ImGuiCol_FrameBg] = kDim;
  c[ImGuiCol_FrameBgHovered] = ImVec4(0.20f, 0.12f, 0.32f, 0.85f);
  c[ImGuiCol_FrameBgActive] = ImVec4(0.28f, 0.16f, 0.44f, 0.90f);
  c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ScrollbarGrab] = ImVec4(0.60f, 0.27f, 0.88f, 0.80f);
  c[ImGuiCol_CheckMark] = ImVec4(1.00f, 1.00f, 1.00f, 1.00f);
#if IMGUI_VERSION_NUM >= 19280
  // Newer releases give a ticked box a face of its own; ours keeps the frame's.
  c[ImGuiCol_CheckboxSelectedBg] = kDim;
#endif
  c[ImGuiCol_SliderGrab] = kPurpleHi;
  c[ImGuiCol_SliderGrabActive] = kPurple;
  c[ImGuiCol_Button] = kPurple;
  c[ImGuiCol_ButtonHovered] = kPurpleHi;
  c[ImGuiCol_ButtonActive] = kPurpleLo;
  c[ImGuiCol_Header] = ImVec4(0.45f, 0.20f, 0.70f, 0.70f);
  c[ImGuiCol_HeaderHovered] = ImVec4(0.60f, 0.27f, 0.88f, 0.85f);
  c[ImGuiCol_HeaderActive] = kPurple;
  c[ImGuiCol_Separator] = ImVec4(0.75f, 0.62f, 1.00f, 0.35f);
}

SDL_Texture* make_shade_texture(SDL_Renderer* renderer) {
  const std::vector<std::uint8_t> pixels = shade_pixels();
  SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                       kShadeWidth, kShadeHeight);
  if (!tex) return nullptr;
  if (!SDL_UpdateTexture(tex, nullptr, pixels.data(), kShadeWidth * 4)) {
    SDL_DestroyTexture(tex);  // a veil of whatever the texture held would be worse than none
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_SCALEMODE_LINEAR);
  return tex;
}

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
  SDL_Window* window = SDL_GetWindowFromID(static_cast<SDL_WindowID>(reinterpret_cast<intptr_t>(viewport->PlatformHandle)));
  const PixelSize size = window ? window_size(window) : PixelSize{};
  ImGuiPlatformImeData scaled = *data;
  scaled.InputPos.x = to_window_units(data->InputPos.x, size.w, kDesignWidth);
  scaled.InputPos.y = to_window_units(data->InputPos.y, size.h, kDesignHeight);
  scaled.InputLineHeight = to_window_units(data->InputLineHeight, size.h, kDesignHeight);
  backend(ctx, viewport, &scaled);
}

}  // namespace

FontCandidates font_candidates(const std::optional<fs::path>& windir, const fs::path& launcher_dir) {
  FontCandidates fonts;
  if (windir) {
    const fs::path system_fonts = *windir / "Fonts";
    fonts.regular.push_back(system_fonts / "segoeui.ttf");
    fonts.bold.push_back(system_fonts / "segoeuib.ttf");
  }
  fonts.regular.push_back(launcher_dir / "DejaVuSans.ttf");
  fonts.bold.push_back(launcher_dir / "DejaVuSans.ttf");
  return fonts;
}

std::vector<std::uint8_t> shade_pixels() {
  std::vector<std::uint8_t> pixels(static_cast<size_t>(kShadeWidth) * kShadeHeight * 4);
  std::uint8_t* p = pixels.data();
  for (int j = 0; j < kShadeHeight; ++j) {
    const float v = 0.5f * (1.0f - (static_cast<float>(j) + 0.5f) / kShadeHeight);
    for (int i = 0; i < kShadeWidth; ++i) {
      const float u = ((static_cast<float>(i) + 0.5f) / kShadeWidth) / 0.84f;
      const float d = std::sqrt(u * u + v * v);
      float a = d >= 1.0f ? 0.0f : static_cast<float>(std::pow(1.0 - d, 1.35));
      a = std::clamp(a * 0.97f, 0.0f, 1.0f);
      *p++ = 6;
      *p++ = 4;
      *p++ = 12;
      *p++ = static_cast<std::uint8_t>(std::lround(a * 255.0f));
    }
  }
  return pixels;
}

SDL_HitTestResult SDLCALL hit_test(SDL_Window* window, const SDL_Point* point, void*) {
  const PixelSize size = window ? window_size(window) : PixelSize{};
  if (in_drag_strip(static_cast<float>(point->x), static_cast<float>(point->y), size, g_drag_height.load())) {
    return SDL_HITTEST_DRAGGABLE;
  }
  return SDL_HITTEST_NORMAL;
}

bool create_window(LauncherState& s) {
  // SDL window coordinates are device pixels on Windows and X11, so the window asks for the
  // design size times the scale of the display it is about to open on.
  const SDL_DisplayID display = SDL_GetPrimaryDisplay();
  s.scale = fitting_scale(SDL_GetDisplayContentScale(display), usable_area(display));
  const PixelSize size = window_size_for(s.scale);
  s.window = SDL_CreateWindow("Glimwick", size.w, size.h, SDL_WINDOW_BORDERLESS);
  if (!s.window) return false;
  s.renderer = SDL_CreateRenderer(s.window, nullptr);
  return s.renderer != nullptr;
}

void follow_display_scale(LauncherState& s) {
  apply_display_scale(s, SDL_GetWindowDisplayScale(s.window), usable_area(SDL_GetDisplayForWindow(s.window)));
}

void apply_display_scale(LauncherState& s, float reported_scale, PixelSize usable) {
  s.scale = fitting_scale(reported_scale, usable);
  const PixelSize wanted = window_size_for(s.scale);
  if (window_size(s.window) == wanted) return;
  SDL_SetWindowSize(s.window, wanted.w, wanted.h);
  platform::round_window_corners(s.window);  // the corners follow the new client width
}

void mouse_event_to_design_units(LauncherState& s, SDL_Event& e) {
  const PixelSize size = window_size(s.window);
  const auto x = [&](float v) { return to_design_units(v, size.w, kDesignWidth); };
  const auto y = [&](float v) { return to_design_units(v, size.h, kDesignHeight); };
  switch (e.type) {
    case SDL_EVENT_MOUSE_MOTION:
      e.motion.x = x(e.motion.x);
      e.motion.y = y(e.motion.y);
      e.motion.xrel = x(e.motion.xrel);
      e.motion.yrel = y(e.motion.yrel);
      s.pointer = DesignPoint{e.motion.x, e.motion.y};
      break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
      e.button.x = x(e.button.x);
      e.button.y = y(e.button.y);
      s.pointer = DesignPoint{e.button.x, e.button.y};
      break;
    case SDL_EVENT_MOUSE_WHEEL:
      e.wheel.mouse_x = x(e.wheel.mouse_x);
      e.wheel.mouse_y = y(e.wheel.mouse_y);
      break;
    case SDL_EVENT_WINDOW_MOUSE_LEAVE: s.pointer.reset(); break;
    default: break;
  }
}

void begin_gui_frame(LauncherState& s) {
  ImGui_ImplSDLRenderer3_NewFrame();
  ImGui_ImplSDL3_NewFrame();
  give_pointer_in_design_units(s);

  // The backend gave the window's size; the GUI is laid out in design units whatever the window
  // measures, and drawn at the output's pixels per design unit. A minimised window keeps the
  // backend's empty size, so nothing is laid out for it.
  ImGuiIO& io = ImGui::GetIO();
  if (io.DisplaySize.x > 0 && io.DisplaySize.y > 0) {
    PixelSize output;
    if (!SDL_GetRenderOutputSize(s.renderer, &output.w, &output.h)) output = {};
    const ScalePair pixels_per_unit = framebuffer_scale(output);
    io.DisplaySize = ImVec2(kDesignWidth, kDesignHeight);
    io.DisplayFramebufferScale = ImVec2(pixels_per_unit.x, pixels_per_unit.y);
  }
  ImGui::NewFrame();
}

void give_pointer_in_design_units(const LauncherState& s) {
  // The platform backend may add where the desktop says the pointer is, in window coordinates,
  // when it starts a frame. While the pointer is over our window, its place in design units
  // comes right after and is the one the frame goes by. Elsewhere both say it is outside the
  // window: a window coordinate beyond the window's edges lies beyond the design's too.
  if (s.pointer) ImGui::GetIO().AddMousePosEvent(s.pointer->x, s.pointer->y);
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

void render_draw_data(SDL_Renderer* renderer, ImDrawData& data) {
  // With the renderer scaled, the SDL renderer backend leaves vertices and clip rectangles in
  // design units and SDL maps them to pixels.
  SDL_SetRenderScale(renderer, data.FramebufferScale.x, data.FramebufferScale.y);
  ImGui_ImplSDLRenderer3_RenderDrawData(&data, renderer);
  SDL_SetRenderScale(renderer, 1.0f, 1.0f);
}

void render_gui(SDL_Renderer* renderer) {
  ImDrawData* draw_data = ImGui::GetDrawData();
  if (draw_is_watched()) tell_watcher_of_gui_geometry(*draw_data);
  static CommandLists split;
  render_draw_data(renderer, split.split(*draw_data));
}

void set_up_gui(LauncherState& s) {
  platform::round_window_corners(s.window);
  SDL_SetWindowHitTest(s.window, hit_test, nullptr);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no layout file, ever
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  ImGui::StyleColorsDark();
  load_fonts(s);
  apply_style();
  ImGui_ImplSDL3_InitForSDLRenderer(s.window, s.renderer);
  ImGui_ImplSDLRenderer3_Init(s.renderer);
  ImGuiPlatformIO& platform_io = ImGui::GetPlatformIO();
  platform_io.Platform_ImeUserData = reinterpret_cast<void*>(platform_io.Platform_SetImeDataFn);
  platform_io.Platform_SetImeDataFn = set_ime_data_in_window_units;

  s.background_tex = load_texture(s.renderer, s.launcher_dir / "background.png");
  s.logo_tex = load_texture(s.renderer, s.launcher_dir / "logo.png");
  s.controller_tex = controller_texture(s.renderer);
  s.shade_tex = make_shade_texture(s.renderer);
}

void minimise_window(SDL_Window* window) {
  if (g_window_watcher) g_window_watcher(WindowChange::kMinimise, window);
  if (window) SDL_MinimizeWindow(window);
}

void bring_window_back(SDL_Window* window) {
  if (g_window_watcher) g_window_watcher(WindowChange::kBringBack, window);
  if (!window) return;
  // An X11 window manager unmaps a window it iconifies, and SDL then counts the window as
  // hidden; restoring a hidden window only notes the wish for when it is shown again. Showing
  // it first maps it, and the restore and raise then act on a visible window.
  if (SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) SDL_ShowWindow(window);
  SDL_RestoreWindow(window);
  SDL_RaiseWindow(window);
}

DesktopFlags set_desktop_flags(DesktopFlags desktop) {
  const DesktopFlags previous = g_desktop_flags;
  g_desktop_flags = desktop;
  return previous;
}

SDL_WindowFlags window_flags(SDL_Window* window) {
  const SDL_WindowFlags own = SDL_GetWindowFlags(window);
  return g_desktop_flags ? own | g_desktop_flags(window) : own;
}

WindowWatcher set_window_watcher(WindowWatcher watcher) {
  const WindowWatcher previous = g_window_watcher;
  g_window_watcher = watcher;
  return previous;
}

void shut_down_gui() {
  ImGui_ImplSDLRenderer3_Shutdown();
  ImGui_ImplSDL3_Shutdown();
  ImGui::DestroyContext();
}
