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
#include "ui/fonts.h"

namespace fs = std::filesystem;

std::atomic<int> g_drag_height{64};

namespace {

WindowWatcher g_window_watcher = nullptr;

// Points right of this never drag the window: the minimise button starts at x 1038.
constexpr int kDragStripRight = 1032;

bool is_existing_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

void load_fonts(LauncherState& s) {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  const FontCandidates fonts = font_candidates(SDL_getenv("WINDIR"), s.launcher_dir);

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
  SDL_UpdateTexture(tex, nullptr, pixels.data(), kShadeWidth * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_SCALEMODE_LINEAR);
  return tex;
}

}  // namespace

FontCandidates font_candidates(const char* windir, const fs::path& launcher_dir) {
  FontCandidates fonts;
  if (windir) {
    const fs::path system_fonts = platform::path_from_utf8(windir) / "Fonts";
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

SDL_HitTestResult SDLCALL hit_test(SDL_Window*, const SDL_Point* point, void*) {
  if (point->y < g_drag_height.load() && point->x < kDragStripRight) return SDL_HITTEST_DRAGGABLE;
  return SDL_HITTEST_NORMAL;
}

bool create_window(LauncherState& s) {
  s.window = SDL_CreateWindow("Glimwick", kDesignWidth, kDesignHeight, SDL_WINDOW_BORDERLESS);
  if (!s.window) return false;
  s.renderer = SDL_CreateRenderer(s.window, nullptr);
  return s.renderer != nullptr;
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
  SDL_RestoreWindow(window);
  SDL_RaiseWindow(window);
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
