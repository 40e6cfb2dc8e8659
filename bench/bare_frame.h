// The bare Dear ImGui frame the launcher's frames are measured against: one full-window window
// holding a few widgets in the launcher's regular font, over one full-window texture. Shared by
// frame_bench and the bare_window program, so that both yardsticks are the same frame.
#pragma once

#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>

// Builds the window: a heading, a text field, a checkbox, two buttons and a line of small text,
// placed where the LAUNCHER tab puts its own.
inline void build_bare_window(ImFont* font) {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(1152, 648));
  ImGui::Begin("##bare", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
  if (font) ImGui::PushFont(font, 17.0f);
  ImGui::SetCursorPos(ImVec2(36, 188));
  ImGui::TextUnformatted("GAME FOLDER");
  static char text[64] = "C:/Games/QPRD40917";
  ImGui::SetNextItemWidth(312);
  ImGui::InputText("##text", text, sizeof text);
  static bool ticked = true;
  ImGui::Checkbox("Write log file", &ticked);
  ImGui::Button("Start", ImVec2(140, 46));
  ImGui::SameLine(0, 12);
  ImGui::Button("Settings", ImVec2(140, 46));
  ImGui::TextDisabled("Version 1.0");
  if (font) ImGui::PopFont();
  ImGui::End();
}

// One whole frame: events, the GUI, and drawing `picture` (may be null) under it; no sleep.
// Returns false once a quit was asked for.
inline bool bare_frame(SDL_Renderer* renderer, SDL_Texture* picture, ImFont* font) {
  bool go_on = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ImGui_ImplSDL3_ProcessEvent(&e);
    if (e.type == SDL_EVENT_QUIT || e.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) go_on = false;
  }
  ImGui_ImplSDLRenderer3_NewFrame();
  ImGui_ImplSDL3_NewFrame();
  ImGui::NewFrame();
  build_bare_window(font);
  ImGui::Render();
  SDL_SetRenderDrawColor(renderer, 10, 6, 18, 255);
  SDL_RenderClear(renderer);
  if (picture) SDL_RenderTexture(renderer, picture, nullptr, nullptr);
  ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), renderer);
  SDL_RenderPresent(renderer);
  return go_on;
}
