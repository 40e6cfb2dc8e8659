/*
 * Makes textures to draw into, in the renderer's first listed format, with a test switch that
 * makes creation fail.
 */
#include "launcher/render_target.h"

#include <SDL3/SDL.h>

namespace {

// Set only by a test (refuse_render_targets).
bool g_targets_refused = false;

SDL_PixelFormat preferred_format(SDL_Renderer* renderer) {
  const auto* formats = static_cast<const SDL_PixelFormat*>(SDL_GetPointerProperty(
      SDL_GetRendererProperties(renderer), SDL_PROP_RENDERER_TEXTURE_FORMATS_POINTER, nullptr));
  // Falls back to ABGR8888 when the renderer lists no formats or its list starts with UNKNOWN.
  if (formats && formats[0] != SDL_PIXELFORMAT_UNKNOWN) return formats[0];
  return SDL_PIXELFORMAT_ABGR8888;
}

}  // namespace

SDL_Texture* make_render_target(SDL_Renderer* renderer, int w, int h) {
  if (g_targets_refused) {
    // Sets SDL's error so callers see the same failure as a real refusal.
    SDL_SetError("render targets are not supported");
    return nullptr;
  }
  SDL_Texture* texture = SDL_CreateTexture(renderer, preferred_format(renderer), SDL_TEXTUREACCESS_TARGET, w, h);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_NEAREST);
  return texture;
}

bool refuse_render_targets(bool refuse) {
  const bool previous = g_targets_refused;
  g_targets_refused = refuse;
  return previous;
}
