/*
 * Computes the shade veil's pixels on the CPU and uploads them into a static texture that blends
 * over the background and stretches smoothly. Every pixel has the same colour bytes; only alpha
 * varies, falling with distance from the bottom-left corner.
 */
#include "shell/window/shade.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>

std::vector<std::uint8_t> shade_pixels() {
  std::vector<std::uint8_t> pixels(static_cast<size_t>(kShadeWidth) * kShadeHeight * 4);
  std::uint8_t* p = pixels.data();
  for (int j = 0; j < kShadeHeight; ++j) {
    const float v = 0.5f * (1.0f - (static_cast<float>(j) + 0.5f) / kShadeHeight);
    for (int i = 0; i < kShadeWidth; ++i) {
      const float u = ((static_cast<float>(i) + 0.5f) / kShadeWidth) / 0.84f;
      const float d = std::sqrt(u * u + v * v);
      // For example, the bottom-left pixel has d near 0.002 and gets alpha 247, the top-left pixel
      // has d near 0.499 and gets 97, and from column 323 on u reaches 1, so alpha is 0.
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

SDL_Texture* make_shade_texture(SDL_Renderer* renderer) {
  const std::vector<std::uint8_t> pixels = shade_pixels();
  SDL_Texture* tex =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kShadeWidth, kShadeHeight);
  if (!tex) return nullptr;
  if (!SDL_UpdateTexture(tex, nullptr, pixels.data(), kShadeWidth * 4)) {
    SDL_DestroyTexture(tex);  // a veil of whatever the texture held would be worse than none
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_SCALEMODE_LINEAR);
  return tex;
}
