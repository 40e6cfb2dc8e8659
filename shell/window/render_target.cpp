/*
 * Makes the textures the launcher draws into and keeps one matched to the output's size.
 * fit_output_target keeps a texture that still matches, otherwise drops it and makes another
 * through make_render_target. A size at which making or drawing failed is remembered so it is not
 * tried again, while drop_output_target forgets only the texture.
 */
#include "shell/window/render_target.h"

#include <SDL3/SDL.h>

namespace {

// Set only by a test (refuse_render_targets).
bool g_targets_refused = false;

// Uses the renderer's first listed texture format, or ABGR8888 when it lists none.
SDL_PixelFormat preferred_format(SDL_Renderer* renderer) {
  const auto* formats = static_cast<const SDL_PixelFormat*>(
      SDL_GetPointerProperty(SDL_GetRendererProperties(renderer), SDL_PROP_RENDERER_TEXTURE_FORMATS_POINTER, nullptr));
  if (formats && formats[0] != SDL_PIXELFORMAT_UNKNOWN) return formats[0];
  return SDL_PIXELFORMAT_ABGR8888;
}

}  // namespace

SDL_Texture* make_render_target(SDL_Renderer* renderer, int w, int h) {
  if (g_targets_refused) {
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

TargetFit fit_output_target(OutputTarget& target, SDL_Renderer* renderer, int w, int h) {
  if (target.texture && target.width == w && target.height == h) return TargetFit::kKept;
  // For example, after 1440 x 810 failed, a resize to 1152 x 648 tries anew, but going back to
  // 1440 x 810 returns kNone at once.
  if (w <= 0 || h <= 0 || (target.failed_width == w && target.failed_height == h)) return TargetFit::kNone;
  drop_output_target(target);
  target.texture = make_render_target(renderer, w, h);
  if (!target.texture) {
    target.failed_width = w;
    target.failed_height = h;
    return TargetFit::kNone;
  }
  target.width = w;
  target.height = h;
  return TargetFit::kMadeNow;
}

void give_up_output_target(OutputTarget& target) {
  // The size is read before dropping, because dropping zeroes width and height.
  const int w = target.width, h = target.height;
  drop_output_target(target);
  target.failed_width = w;
  target.failed_height = h;
}

void drop_output_target(OutputTarget& target) {
  if (target.texture) SDL_DestroyTexture(target.texture);
  target.texture = nullptr;
  target.width = target.height = 0;
}
