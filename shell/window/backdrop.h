// The layers behind the GUI that never change after start-up: the clear colour, the background
// picture, the shade, and then the logo on the LAUNCHER and OPTIONS tabs, or the CONTROLS tab's
// panel with the controller picture on it. They are composed once into one texture the size of
// the output, so that a frame copies one opaque layer instead of clearing the window and
// blending pictures over it; the CONTROLS panel alone, a translucent rounded rectangle over most
// of the window, would cost SDL's software renderer more than the rest of the frame.
#pragma once

#include <cstdint>

#include "shell/window/render_target.h"

struct Pictures;
struct SDL_Renderer;
struct SDL_Texture;

// The colour every frame starts from, under the background picture.
struct Rgb8 {
  std::uint8_t r, g, b;
};
inline constexpr Rgb8 kClearColour{10, 6, 18};

// What lies over the background and the shade.
enum class BackdropScene : std::uint8_t {
  kHome,      // the logo (LAUNCHER and OPTIONS)
  kControls,  // the CONTROLS panel's face, with the controller picture on it when there is one
};

struct Backdrop {
  OutputTarget composed;                       // the layers composed for the output's size
  BackdropScene scene = BackdropScene::kHome;  // what `composed` holds over the shade
};

// Where the logo goes for an output of `output_w` x `output_h` pixels (x, y, w, h).
struct FRectF {
  float x, y, w, h;
};
FRectF logo_rect(float output_w, float output_h);

// Sets the draw colour to kClearColour and clears the current render target.
void clear_to_backdrop_colour(SDL_Renderer* renderer);

// Draws the whole backdrop of `scene` over an output of `output_w` x `output_h` pixels,
// whatever it held before: one copy of the composed texture, composing it first when it was made
// for another size or scene; when the renderer cannot compose, the clear and every layer.
void draw_backdrop(SDL_Renderer* renderer, const Pictures& pictures, Backdrop& backdrop, int output_w, int output_h,
                   BackdropScene scene);

// The layers over the clear colour, stretched over an output of `output_w` x `output_h` pixels,
// the way they are drawn when nothing is composed.
void draw_backdrop_layers(SDL_Renderer* renderer, const Pictures& pictures, float output_w, float output_h,
                          BackdropScene scene);

// Drops the composed texture when the renderer has lost what its render targets held; the next
// frame composes it again.
void forget_backdrop(Backdrop& backdrop);
