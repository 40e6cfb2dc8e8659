#include "launcher/backdrop.h"

#include <SDL3/SDL.h>

#include "launcher/render_target.h"
#include "launcher/state.h"
#include "ui/draw_watch.h"

namespace {

void draw_whole(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_FRect& whole) {
  if (!texture) return;
  tell_draw_watcher(DrawCall::kCopy, texture);
  SDL_RenderTexture(renderer, texture, nullptr, &whole);
}

// Draws the clear colour and both layers into `texture`, the size of the output; false when the
// renderer cannot draw into it. Opaque everywhere, so its copy gives the pixels the two layers
// would have.
bool compose(const LauncherState& s, SDL_Texture* texture, int w, int h) {
  SDL_Texture* previous_target = SDL_GetRenderTarget(s.renderer);
  if (!SDL_SetRenderTarget(s.renderer, texture)) return false;
  clear_to_backdrop_colour(s.renderer);
  draw_backdrop_layers(s, SDL_FRect{0, 0, static_cast<float>(w), static_cast<float>(h)});
  SDL_SetRenderTarget(s.renderer, previous_target);
  return true;
}

// True when the composed texture matches an output of `w` x `h`, composing it if needed.
bool composed_for(LauncherState& s, int w, int h) {
  switch (fit_output_target(s.backdrop, s.renderer, w, h)) {
    case TargetFit::kKept: return true;
    case TargetFit::kNone: return false;
    case TargetFit::kMadeNow: break;
  }
  if (compose(s, s.backdrop.texture, w, h)) return true;
  give_up_output_target(s.backdrop);
  return false;
}

}  // namespace

void clear_to_backdrop_colour(SDL_Renderer* renderer) {
  SDL_SetRenderDrawColor(renderer, kClearColour.r, kClearColour.g, kClearColour.b, SDL_ALPHA_OPAQUE);
  tell_draw_watcher(DrawCall::kClear);
  SDL_RenderClear(renderer);
}

void draw_backdrop_layers(const LauncherState& s, const SDL_FRect& whole) {
  draw_whole(s.renderer, s.background_tex, whole);
  draw_whole(s.renderer, s.shade_tex, whole);
}

void draw_backdrop(LauncherState& s, int output_w, int output_h) {
  // Without either picture the clear colour already is the whole backdrop.
  if (!s.background_tex && !s.shade_tex) return;
  const SDL_FRect whole{0, 0, static_cast<float>(output_w), static_cast<float>(output_h)};
  if (composed_for(s, output_w, output_h)) {
    tell_draw_watcher(DrawCall::kCopy, s.backdrop.texture);
    SDL_RenderTexture(s.renderer, s.backdrop.texture, nullptr, &whole);
  } else {
    draw_backdrop_layers(s, whole);
  }
}

void forget_backdrop(OutputTarget& backdrop) { drop_output_target(backdrop); }
