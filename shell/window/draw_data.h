// Drawing Dear ImGui's draw data, laid out in design units, at the output's pixels.
#pragma once

struct SDL_Renderer;
struct ImDrawData;

// Draws any draw data laid out in design units, scaled by its framebuffer scale.
void render_draw_data(SDL_Renderer* renderer, ImDrawData& data);

// Makes, changes or drops the textures the GUI's draw data asks for (the font atlas, made at the
// first frame and again when new glyphs do not fit), as the renderer backend would once it
// starts drawing. Until then a command's texture has no id: whatever reads one first (a draw
// watcher, a list drawn before the GUI's with the atlas) needs this done before it.
void make_textures(ImDrawData& data);
