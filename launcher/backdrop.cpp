#include "launcher/backdrop.h"

#include <SDL3/SDL.h>

#include "launcher/render_target.h"
#include "launcher/scale.h"
#include "launcher/state.h"
#include "ui/draw_watch.h"

namespace {

void draw_whole(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_FRect& whole) {
  if (!texture) return;
  tell_draw_watcher(DrawCall::kCopy, texture);
  SDL_RenderTexture(renderer, texture, nullptr, &whole);
}

// Draws the clear colour and the layers into `texture`, the size of the output; false when the
// renderer cannot draw into it. Opaque everywhere, so its copy gives the pixels the layers would.
bool compose(const LauncherState& s, SDL_Texture* texture, int w, int h, bool logo) {
  SDL_Texture* previous_target = SDL_GetRenderTarget(s.renderer);
  if (!SDL_SetRenderTarget(s.renderer, texture)) return false;
  clear_to_backdrop_colour(s.renderer);
  draw_backdrop_layers(s, SDL_FRect{0, 0, static_cast<float>(w), static_cast<float>(h)}, logo);
  SDL_SetRenderTarget(s.renderer, previous_target);
  return true;
}

// True when the composed texture matches an output of `w` x `h` and the choice of logo,
// composing it if needed.
bool composed_for(LauncherState& s, int w, int h, bool logo) {
  Backdrop& b = s.backdrop;
  switch (fit_output_target(b.composed, s.renderer, w, h)) {
    case TargetFit::kKept:
      if (b.logo == logo) return true;
      break;
    case TargetFit::kNone: return false;
    case TargetFit::kMadeNow: break;
  }
  if (compose(s, b.composed.texture, w, h, logo)) {
    b.logo = logo;
    return true;
  }
  give_up_output_target(b.composed);
  return false;
}

}  // namespace

FRectF logo_rect(float output_w, float output_h) {
  const float sx = output_w / kDesignWidth, sy = output_h / kDesignHeight;
  return {34 * sx, 22 * sy, 390 * sx, 134.875f * sy};
}

void clear_to_backdrop_colour(SDL_Renderer* renderer) {
  SDL_SetRenderDrawColor(renderer, kClearColour.r, kClearColour.g, kClearColour.b, SDL_ALPHA_OPAQUE);
  tell_draw_watcher(DrawCall::kClear);
  SDL_RenderClear(renderer);
}

void draw_backdrop_layers(const LauncherState& s, const SDL_FRect& whole, bool logo) {
  draw_whole(s.renderer, s.background_tex, whole);
  draw_whole(s.renderer, s.shade_tex, whole);
  if (logo && s.logo_tex) {
    const FRectF r = logo_rect(whole.w, whole.h);
    const SDL_FRect to{whole.x + r.x, whole.y + r.y, r.w, r.h};
    tell_draw_watcher(DrawCall::kCopy, s.logo_tex);
    SDL_RenderTexture(s.renderer, s.logo_tex, nullptr, &to);
  }
}

void draw_backdrop(LauncherState& s, int output_w, int output_h, bool logo) {
  const SDL_FRect whole{0, 0, static_cast<float>(output_w), static_cast<float>(output_h)};
  if (composed_for(s, output_w, output_h, logo)) {
    tell_draw_watcher(DrawCall::kCopy, s.backdrop.composed.texture);
    SDL_RenderTexture(s.renderer, s.backdrop.composed.texture, nullptr, &whole);
    return;
  }
  clear_to_backdrop_colour(s.renderer);
  draw_backdrop_layers(s, whole, logo);
}

void forget_backdrop(Backdrop& backdrop) { drop_output_target(backdrop.composed); }
