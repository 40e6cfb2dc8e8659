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

// Draws the clear colour and both layers into a new texture of `w` x `h` pixels. Null when the
// renderer cannot make or draw into such a texture.
SDL_Texture* compose(const LauncherState& s, int w, int h) {
  SDL_Texture* texture = make_render_target(s.renderer, w, h);
  if (!texture) return nullptr;
  SDL_Texture* previous_target = SDL_GetRenderTarget(s.renderer);
  if (!SDL_SetRenderTarget(s.renderer, texture)) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  clear_to_backdrop_colour(s.renderer);
  draw_backdrop_layers(s, SDL_FRect{0, 0, static_cast<float>(w), static_cast<float>(h)});
  SDL_SetRenderTarget(s.renderer, previous_target);
  // Opaque everywhere (it starts from the opaque clear colour) and copied at its own size: the
  // copy gives the same pixels as the two layers did.
  return texture;
}

// True when the composed texture matches an output of `w` x `h`, composing it if needed.
bool composed_for(LauncherState& s, int w, int h) {
  Backdrop& b = s.backdrop;
  if (b.texture && b.width == w && b.height == h) return true;
  if (w <= 0 || h <= 0 || (b.failed_width == w && b.failed_height == h)) return false;
  forget_backdrop(b);
  b.texture = compose(s, w, h);
  if (!b.texture) {
    b.failed_width = w;
    b.failed_height = h;
    return false;
  }
  b.width = w;
  b.height = h;
  return true;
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

void forget_backdrop(Backdrop& b) {
  if (b.texture) SDL_DestroyTexture(b.texture);
  b.texture = nullptr;
  b.width = b.height = 0;
}
