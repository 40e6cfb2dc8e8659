#include "shell/window/backdrop.h"

#include <SDL3/SDL.h>
#include <imgui.h>

#include "models/bindings/tables.h"
#include "screens/controls/layout.h"
#include "shell/layout.h"
#include "shell/window/draw_data.h"
#include "shell/window/pictures.h"
#include "shell/window/render_target.h"
#include "shell/window/scale.h"
#include "ui/colours.h"
#include "ui/draw_watch.h"

namespace {

void draw_texture(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_FRect& to) {
  if (!texture) return;
  tell_draw_watcher(DrawCall::kCopy, texture);
  SDL_RenderTexture(renderer, texture, nullptr, &to);
}

// A rectangle given in design units, on an output of `sx` x `sy` pixels per unit.
SDL_FRect on_output(ImVec2 pos, ImVec2 size, float sx, float sy) {
  return SDL_FRect{pos.x * sx, pos.y * sy, size.x * sx, size.y * sy};
}

// The CONTROLS panel's face: Dear ImGui's own rounded rectangle over the whole content area,
// clipped to it as the content area clips what the tab draws, drawn by the GUI's renderer. The
// list is made ready the way the library's author shows for a list of one's own: reset as the
// context resets its windows' lists, then given a clip rectangle and the font atlas, whose white
// texel every shape samples.
void draw_controls_panel(SDL_Renderer* renderer, float output_w, float output_h) {
  const ImVec2 lo = kControlsContentPos;
  const ImVec2 hi = lo + kControlsContentSize;
  ImDrawList panel(ImGui::GetDrawListSharedData());
  panel._ResetForNewFrame();
  panel.PushClipRect(lo, hi);
  panel.PushTexture(ImGui::GetIO().Fonts->TexRef);
  panel.AddRectFilled(lo, hi, ImGui::ColorConvertFloat4ToU32(kDim), KavriControls::kPanelRounding);

  ImDrawData data;
  data.Valid = true;
  data.DisplaySize = ImVec2(kDesignWidth, kDesignHeight);
  data.FramebufferScale = ImVec2(output_w / kDesignWidth, output_h / kDesignHeight);
  data.AddDrawList(&panel);
  tell_draw_watcher(DrawCall::kGeometry);
  render_draw_data(renderer, data);
}

// Draws the clear colour and the layers into `texture`, the size of the output, and puts back
// the render target it found; false when the renderer could not draw into the texture, or could
// not go back.
bool compose(SDL_Renderer* renderer, const Pictures& pictures, SDL_Texture* texture, int w, int h,
             BackdropScene scene) {
  SDL_Texture* previous_target = SDL_GetRenderTarget(renderer);
  if (!SDL_SetRenderTarget(renderer, texture)) return false;
  clear_to_backdrop_colour(renderer);
  draw_backdrop_layers(renderer, pictures, static_cast<float>(w), static_cast<float>(h), scene);
  return SDL_SetRenderTarget(renderer, previous_target);
}

// True when the composed texture matches an output of `w` x `h` and `scene`, composing it if
// needed.
bool composed_for(SDL_Renderer* renderer, const Pictures& pictures, Backdrop& b, int w, int h, BackdropScene scene) {
  switch (fit_output_target(b.composed, renderer, w, h)) {
    case TargetFit::kKept:
      if (b.scene == scene) return true;
      break;
    case TargetFit::kNone: return false;
    case TargetFit::kMadeNow: break;
  }
  if (compose(renderer, pictures, b.composed.texture, w, h, scene)) {
    b.scene = scene;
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

void draw_backdrop_layers(SDL_Renderer* renderer, const Pictures& pictures, float output_w, float output_h,
                          BackdropScene scene) {
  const SDL_FRect whole{0, 0, output_w, output_h};
  draw_texture(renderer, pictures.background_tex, whole);
  draw_texture(renderer, pictures.shade_tex, whole);
  switch (scene) {
    case BackdropScene::kHome: {
      const FRectF logo = logo_rect(output_w, output_h);
      draw_texture(renderer, pictures.logo_tex, SDL_FRect{logo.x, logo.y, logo.w, logo.h});
      break;
    }
    case BackdropScene::kControls: {
      draw_controls_panel(renderer, output_w, output_h);
      using namespace KavriControls;
      const ImVec2 picture_pos(kControlsContentPos.x + kPictureLeft, kControlsContentPos.y + kPictureTop);
      const ImVec2 picture_size(kPictureDesignWidth * kPictureScale, kPictureDesignHeight * kPictureScale);
      draw_texture(renderer, pictures.controller_tex,
                   on_output(picture_pos, picture_size, output_w / kDesignWidth, output_h / kDesignHeight));
      break;
    }
  }
}

void draw_backdrop(SDL_Renderer* renderer, const Pictures& pictures, Backdrop& backdrop, int output_w, int output_h,
                   BackdropScene scene) {
  if (composed_for(renderer, pictures, backdrop, output_w, output_h, scene)) {
    draw_texture(renderer, backdrop.composed.texture,
                 SDL_FRect{0, 0, static_cast<float>(output_w), static_cast<float>(output_h)});
    return;
  }
  clear_to_backdrop_colour(renderer);
  draw_backdrop_layers(renderer, pictures, static_cast<float>(output_w), static_cast<float>(output_h), scene);
}

void forget_backdrop(Backdrop& backdrop) { drop_output_target(backdrop.composed); }
