// The layers behind the GUI that never change after start-up, the background picture and the
// shade over the clear colour, composed once into one texture the size of the output, so that a
// frame copies one opaque layer instead of blending two over the whole window.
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

// Sets the draw colour to kClearColour and clears the current render target.
void clear_to_backdrop_colour(SDL_Renderer* renderer);

// Draws the background and the shade over an output of `output_w` x `output_h` pixels that was
// just cleared: one copy of the composed texture, composing it first when the output size is
// not the one it was made for; both layers when the renderer cannot compose.
void draw_backdrop(LauncherState& state, int output_w, int output_h);

// Both layers, stretched over `whole`, the way they are drawn when nothing is composed.
void draw_backdrop_layers(const LauncherState& state, const SDL_FRect& whole);

// Drops the composed texture when the renderer has lost what its render targets held; the next
// frame composes it again.
void forget_backdrop(OutputTarget& backdrop);
