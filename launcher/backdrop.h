// The layers behind the GUI that never change after start-up: the clear colour, the background
// picture, the shade and, on the tabs that show it, the logo. They are composed once into one
// texture the size of the output, so that a frame copies one opaque layer instead of clearing
// the window and blending three pictures over it (the logo scaled each time).
#pragma once

#include <cstdint>

#include "launcher/render_target.h"

struct LauncherState;
struct SDL_FRect;
struct SDL_Renderer;
struct SDL_Texture;

// The colour every frame starts from, under the background picture.
struct Rgb8 { std::uint8_t r, g, b; };
inline constexpr Rgb8 kClearColour{10, 6, 18};

struct Backdrop {
  OutputTarget composed;  // the layers composed for the output's size
  bool logo = false;      // whether `composed` holds the logo
};

// Where the logo goes for an output of `output_w` x `output_h` pixels (x, y, w, h).
struct FRectF { float x, y, w, h; };
FRectF logo_rect(float output_w, float output_h);

// Sets the draw colour to kClearColour and clears the current render target.
void clear_to_backdrop_colour(SDL_Renderer* renderer);

// Draws the whole backdrop, with the logo or without, over an output of `output_w` x
// `output_h` pixels, whatever it held before: one copy of the composed texture, composing it
// first when it was made for another size or the other choice of logo; when the renderer
// cannot compose, the clear and every layer.
void draw_backdrop(LauncherState& state, int output_w, int output_h, bool logo);

// The layers over the clear colour, stretched over `whole`, the way they are drawn when nothing
// is composed.
void draw_backdrop_layers(const LauncherState& state, const SDL_FRect& whole, bool logo);

// Drops the composed texture when the renderer has lost what its render targets held; the next
// frame composes it again.
void forget_backdrop(Backdrop& backdrop);
