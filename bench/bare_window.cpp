// The bare program the packaged launcher is measured beside on a real desktop
// (bench/desktop_cpu.sh): a borderless 1152 x 648 window drawing the bare frame of
// bench/bare_frame.h at the launcher's pace, 16 ms apart, until it is closed.
//
// Usage: bare_window LAUNCHER_DIR   (takes background.png and DejaVuSans.ttf from there)
#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>

#include <filesystem>

#include "bench/bare_frame.h"
#include "images/texture.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 2) {
    SDL_Log("usage: bare_window LAUNCHER_DIR");
    return 1;
  }
  const fs::path launcher_dir = platform::path_from_utf8(argv[1]);
  if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) return 2;
  SDL_Window* window = SDL_CreateWindow("Bare ImGui", 1152, 648, SDL_WINDOW_BORDERLESS);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, nullptr) : nullptr;
  if (!renderer) {
    SDL_Quit();
    return 2;
  }

  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsDark();
  // Widgets shaped like the launcher's: rounded, padded, with a border.
  ImGui::GetStyle().FrameRounding = 9;
  ImGui::GetStyle().FramePadding = ImVec2(12, 7);
  ImGui::GetStyle().FrameBorderSize = 1;
  const std::string font_file = platform::utf8_from_path(launcher_dir / "DejaVuSans.ttf");
  ImFont* font = ImGui::GetIO().Fonts->AddFontFromFileTTF(font_file.c_str(), 17.0f);
  if (!font) ImGui::GetIO().Fonts->AddFontDefault();
  ImGui_ImplSDL3_InitForSDLRenderer(window, renderer);
  ImGui_ImplSDLRenderer3_Init(renderer);
  SDL_Texture* picture = load_texture(renderer, launcher_dir / "background.png");

  while (bare_frame(renderer, picture, font)) SDL_Delay(16);

  ImGui_ImplSDLRenderer3_Shutdown();
  ImGui_ImplSDL3_Shutdown();
  ImGui::DestroyContext();
  SDL_Quit();
  return 0;
}
