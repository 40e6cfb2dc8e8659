// The shade veil between the background picture and the GUI: darkest at the bottom-left
// corner, where the text sits over the picture.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

// The shade veil: 384 x 216 RGBA pixels, most opaque at the bottom-left corner.
inline constexpr int kShadeWidth = 384;
inline constexpr int kShadeHeight = 216;
std::vector<std::uint8_t> shade_pixels();

// The veil as a texture of `renderer`, stretched smoothly; none when it cannot be made.
SDL_Texture* make_shade_texture(SDL_Renderer* renderer);
