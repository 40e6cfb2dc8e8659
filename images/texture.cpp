#include "images/texture.h"

#include <SDL3/SDL.h>

#include <system_error>

#include "assets/controller_png.h"
#include "images/png.h"
#include "platform/platform.h"

namespace {

// One static texture holding `image`, bytes R, G, B, A in memory as SDL's ABGR8888 names them on
// little-endian machines. Uploaded once; blending on, linear filtering because the launcher
// stretches every picture to its place.
SDL_Texture* texture_from_image(SDL_Renderer* renderer, KavriPng::Image& image) {
  SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, image.w, image.h);
  if (tex) {
    SDL_UpdateTexture(tex, nullptr, image.pixels.data(), image.w * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_SCALEMODE_LINEAR);
  }
  // The renderer keeps its own copy; ours is not needed any more either way.
  image = KavriPng::Image{};
  return tex;
}

}  // namespace

SDL_Texture* load_texture(SDL_Renderer* renderer, const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;  // missing pictures are quiet
  KavriPng::Image image;
  if (!KavriPng::LoadRgba(platform::utf8_from_path(file).c_str(), image)) return nullptr;
  return texture_from_image(renderer, image);
}

SDL_Texture* controller_texture(SDL_Renderer* renderer) {
  KavriPng::Image image;
  if (!KavriPng::DecodeRgba(kControllerPng, kControllerPngSize, image)) return nullptr;
  return texture_from_image(renderer, image);
}
