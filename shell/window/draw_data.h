// Drawing Dear ImGui's draw data, laid out in design units, at the output's pixels.
#pragma once

struct SDL_Renderer;
struct ImDrawData;

// Draws any draw data laid out in design units, scaled by its framebuffer scale.
void render_draw_data(SDL_Renderer* renderer, ImDrawData& data);
