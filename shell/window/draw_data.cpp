#include "shell/window/draw_data.h"

#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer3.h>

void render_draw_data(SDL_Renderer* renderer, ImDrawData& data) {
  // With the renderer scaled, the SDL renderer backend leaves vertices and clip rectangles in
  // design units and SDL maps them to pixels.
  SDL_SetRenderScale(renderer, data.FramebufferScale.x, data.FramebufferScale.y);
  ImGui_ImplSDLRenderer3_RenderDrawData(&data, renderer);
  SDL_SetRenderScale(renderer, 1.0f, 1.0f);
}

void make_textures(ImDrawData& data) {
  if (!data.Textures) return;
  for (ImTextureData* texture : *data.Textures) {
    if (texture->Status != ImTextureStatus_OK) ImGui_ImplSDLRenderer3_UpdateTexture(texture);
  }
}
