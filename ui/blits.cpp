#include "ui/blits.h"

#include <SDL3/SDL.h>
#include <imgui_impl_sdlrenderer3.h>

#include <cfloat>

#include "ui/draw_watch.h"

namespace {

struct TextureCopy {
  SDL_Texture* texture;
  ImVec2 min, max;
};

// GUI coordinates to output pixels the way the SDL renderer backend maps its own vertices: by
// the framebuffer scale, unless the renderer already scales everything itself.
struct Projection {
  ImVec2 offset, scale, output;
};
Projection projection(SDL_Renderer* renderer, const ImDrawData& data) {
  float renderer_x = 1.0f, renderer_y = 1.0f;
  SDL_GetRenderScale(renderer, &renderer_x, &renderer_y);
  const ImVec2 scale(renderer_x == 1.0f ? data.FramebufferScale.x : 1.0f,
                     renderer_y == 1.0f ? data.FramebufferScale.y : 1.0f);
  return {data.DisplayPos, scale, ImVec2(data.DisplaySize.x * scale.x, data.DisplaySize.y * scale.y)};
}

void copy_texture(const ImDrawList*, const ImDrawCmd* command) {
  const auto* render_state = static_cast<const ImGui_ImplSDLRenderer3_RenderState*>(
      ImGui::GetPlatformIO().Renderer_RenderState);
  const ImDrawData* data = ImGui::GetDrawData();
  if (!render_state || !data || !command->UserCallbackData) return;
  SDL_Renderer* renderer = render_state->Renderer;
  const auto& copy = *static_cast<const TextureCopy*>(command->UserCallbackData);
  const Projection p = projection(renderer, *data);

  // The clip rectangle exactly as the backend sets it for its own commands.
  const ImVec4& clip = command->ClipRect;
  const float left = SDL_max((clip.x - p.offset.x) * p.scale.x, 0.0f);
  const float top = SDL_max((clip.y - p.offset.y) * p.scale.y, 0.0f);
  const float right = SDL_min((clip.z - p.offset.x) * p.scale.x, p.output.x);
  const float bottom = SDL_min((clip.w - p.offset.y) * p.scale.y, p.output.y);
  if (right <= left || bottom <= top) return;
  const SDL_Rect clip_pixels{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                             static_cast<int>(bottom - top)};
  SDL_SetRenderClipRect(renderer, &clip_pixels);

  const SDL_FRect to{(copy.min.x - p.offset.x) * p.scale.x, (copy.min.y - p.offset.y) * p.scale.y,
                     (copy.max.x - copy.min.x) * p.scale.x, (copy.max.y - copy.min.y) * p.scale.y};
  tell_draw_watcher(DrawCall::kCopy, copy.texture);
  SDL_RenderTexture(renderer, copy.texture, nullptr, &to);
}

}  // namespace

void add_texture_copy(ImDrawList* draw, SDL_Texture* texture, const ImVec2& min, const ImVec2& max) {
  if (!texture) return;
  TextureCopy copy{texture, min, max};
  draw->AddCallback(copy_texture, &copy, sizeof copy);  // the draw list keeps its own copy
}

namespace {

bool whole(float pixels) { return pixels == static_cast<float>(static_cast<long>(pixels)); }

// Whether the rectangle's edges, and so every seam below (whole design units away from them),
// fall on whole output pixels: at a whole-number display scale every whole design unit does.
// At 125 % or 150 % they mostly do not, and the shape is drawn whole.
bool on_whole_pixels(const ImVec2& lo, const ImVec2& hi) {
  const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
  return scale.x >= 1.0f && scale.y >= 1.0f && whole(scale.x) && whole(scale.y) && whole(lo.x) && whole(lo.y) &&
         whole(hi.x) && whole(hi.y);
}

}  // namespace

void fill_rounded_rect(ImDrawList* draw, const ImVec2& lo, const ImVec2& hi, ImU32 colour, float rounding,
                       ImDrawFlags corners) {
  // Everything that is not plain colour lies within `edge` of the sides: the arcs and the
  // half-pixel fringe Dear ImGui feathers every edge with, on either side of it.
  const float edge = static_cast<float>(static_cast<int>(rounding)) + 2;
  auto own_shape = [&] { draw->AddRectFilled(lo, hi, colour, rounding, corners); };
  if ((colour & IM_COL32_A_MASK) == 0) return;  // Dear ImGui draws nothing either
  if (rounding < 0.5f || !on_whole_pixels(lo, hi) || hi.x - lo.x < 2 * edge + 4 || hi.y - lo.y < 2 * edge + 4) {
    own_shape();
    return;
  }
  // Dear ImGui's own shape, clipped to the corners and to thin strips along the edges: the
  // rasteriser scans a triangle only where it meets the clip rectangle, and gives every pixel
  // there exactly what the whole shape gives it. In each corner piece a small shape of Dear
  // ImGui's own with the same corner stands in for the whole one, its other corners beyond the
  // clip: the whole fan would hand the rasteriser dozens of triangles there, and every triangle
  // costs it a set-up of its own. (Along the edges only a few of the fan's triangles fall in.)
  const float span = 2 * edge;  // the stand-in's side: its own rounding stays unclamped
  // Above one output pixel per unit the half-pixel fringe spans whole pixels, and the rasteriser
  // then gives them what the triangles happen to meet there: the stand-in differs, and the whole
  // shape is clipped instead.
  const bool stand_ins_match = ImGui::GetIO().DisplayFramebufferScale.x == 1.0f;
  auto stand_in_within = [&](ImVec2 a, ImVec2 b, ImDrawFlags rounded, ImVec2 clip_lo, ImVec2 clip_hi) {
    draw->PushClipRect(clip_lo, clip_hi, true);
    if (stand_ins_match) {
      draw->PathRect(a, b, rounding, rounded ? rounded : ImDrawFlags_RoundCornersNone);
      draw->PathFillConvex(colour);
    } else {
      own_shape();
    }
    draw->PopClipRect();
  };
  auto own_shape_within = [&](ImVec2 clip_lo, ImVec2 clip_hi) {
    draw->PushClipRect(clip_lo, clip_hi, true);
    own_shape();
    draw->PopClipRect();
  };
  const float fringe = 2;  // the outermost 2 pixel rows hold the edge and its feathering
  const float left_in = lo.x + edge, right_in = hi.x - edge, top_in = lo.y + edge, bottom_in = hi.y - edge;
  stand_in_within(lo, ImVec2(lo.x + span, lo.y + span), corners & ImDrawFlags_RoundCornersTopLeft,
                  ImVec2(lo.x - 1, lo.y - 1), ImVec2(left_in, top_in));
  stand_in_within(ImVec2(hi.x - span, lo.y), ImVec2(hi.x, lo.y + span), corners & ImDrawFlags_RoundCornersTopRight,
                  ImVec2(right_in, lo.y - 1), ImVec2(hi.x + 1, top_in));
  stand_in_within(ImVec2(lo.x, hi.y - span), ImVec2(lo.x + span, hi.y), corners & ImDrawFlags_RoundCornersBottomLeft,
                  ImVec2(lo.x - 1, bottom_in), ImVec2(left_in, hi.y + 1));
  stand_in_within(ImVec2(hi.x - span, hi.y - span), hi, corners & ImDrawFlags_RoundCornersBottomRight,
                  ImVec2(right_in, bottom_in), ImVec2(hi.x + 1, hi.y + 1));
  own_shape_within(ImVec2(left_in, lo.y - 1), ImVec2(right_in, lo.y + fringe));
  own_shape_within(ImVec2(left_in, hi.y - fringe), ImVec2(right_in, hi.y + 1));
  own_shape_within(ImVec2(lo.x - 1, top_in), ImVec2(lo.x + fringe, bottom_in));
  own_shape_within(ImVec2(hi.x - fringe, top_in), ImVec2(hi.x + 1, bottom_in));
  // The inside, where the shape is plain colour: rectangles, which are fills.
  draw->AddRectFilled(ImVec2(left_in, lo.y + fringe), ImVec2(right_in, top_in), colour);
  draw->AddRectFilled(ImVec2(lo.x + fringe, top_in), ImVec2(hi.x - fringe, bottom_in), colour);
  draw->AddRectFilled(ImVec2(left_in, bottom_in), ImVec2(right_in, hi.y - fringe), colour);
}

namespace {

struct PixelsCapture {
  KeptPixels* kept;
  ImVec2 min, max;
};
struct PixelsCopy {
  const KeptPixels* kept;
  ImVec2 min, max;
};

// The renderer the SDL renderer backend is drawing with, while it calls a draw-list callback.
SDL_Renderer* drawing_renderer() {
  const auto* render_state = static_cast<const ImGui_ImplSDLRenderer3_RenderState*>(
      ImGui::GetPlatformIO().Renderer_RenderState);
  return render_state ? render_state->Renderer : nullptr;
}

// `min`..`max` in output pixels, grown to whole pixels and cut to the output and to `clip`.
// Empty when nothing of it is left.
SDL_Rect output_pixels(const ImDrawData& data, ImVec2 min, ImVec2 max, const ImVec4& clip) {
  const ImVec2 scale = data.FramebufferScale, offset = data.DisplayPos;
  min = ImVec2(SDL_max(min.x, clip.x), SDL_max(min.y, clip.y));
  max = ImVec2(SDL_min(max.x, clip.z), SDL_min(max.y, clip.w));
  const int left = SDL_max(static_cast<int>(SDL_floorf((min.x - offset.x) * scale.x)), 0);
  const int top = SDL_max(static_cast<int>(SDL_floorf((min.y - offset.y) * scale.y)), 0);
  const int right = SDL_min(static_cast<int>(SDL_ceilf((max.x - offset.x) * scale.x)),
                            static_cast<int>(data.DisplaySize.x * scale.x));
  const int bottom = SDL_min(static_cast<int>(SDL_ceilf((max.y - offset.y) * scale.y)),
                             static_cast<int>(data.DisplaySize.y * scale.y));
  if (right <= left || bottom <= top) return SDL_Rect{};
  return SDL_Rect{left, top, right - left, bottom - top};
}

// Pixel-exact work happens at a render scale of 1; the backend's own scale comes back after.
struct UnscaledRendering {
  SDL_Renderer* renderer;
  float x = 1.0f, y = 1.0f;
  explicit UnscaledRendering(SDL_Renderer* r) : renderer(r) {
    SDL_GetRenderScale(renderer, &x, &y);
    SDL_SetRenderScale(renderer, 1.0f, 1.0f);
    SDL_SetRenderClipRect(renderer, nullptr);  // the backend sets its clip again before it draws
  }
  ~UnscaledRendering() { SDL_SetRenderScale(renderer, x, y); }
};

void capture_pixels(const ImDrawList*, const ImDrawCmd* command) {
  SDL_Renderer* renderer = drawing_renderer();
  const ImDrawData* data = ImGui::GetDrawData();
  if (!renderer || !data || !command->UserCallbackData) return;
  const auto& capture = *static_cast<const PixelsCapture*>(command->UserCallbackData);
  KeptPixels& kept = *capture.kept;
  if (kept.texture) SDL_DestroyTexture(kept.texture);
  kept = KeptPixels{};

  const ImVec4 everywhere(-FLT_MAX, -FLT_MAX, FLT_MAX, FLT_MAX);
  const SDL_Rect pixels = output_pixels(*data, capture.min, capture.max, everywhere);
  SDL_Surface* read = SDL_RectEmpty(&pixels) ? nullptr : SDL_RenderReadPixels(renderer, &pixels);
  if (read) {
    kept.texture = SDL_CreateTextureFromSurface(renderer, read);
    SDL_DestroySurface(read);
  }
  if (!kept.texture) {
    kept.failed = true;
    return;
  }
  SDL_SetTextureBlendMode(kept.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(kept.texture, SDL_SCALEMODE_NEAREST);
  const ImVec2 scale = data->FramebufferScale, offset = data->DisplayPos;
  kept.pixel_scale = scale;
  kept.min = ImVec2(offset.x + static_cast<float>(pixels.x) / scale.x, offset.y + static_cast<float>(pixels.y) / scale.y);
  kept.max = ImVec2(offset.x + static_cast<float>(pixels.x + pixels.w) / scale.x,
                    offset.y + static_cast<float>(pixels.y + pixels.h) / scale.y);
}

void copy_kept_pixels(const ImDrawList*, const ImDrawCmd* command) {
  SDL_Renderer* renderer = drawing_renderer();
  const ImDrawData* data = ImGui::GetDrawData();
  if (!renderer || !data || !command->UserCallbackData) return;
  const auto& copy = *static_cast<const PixelsCopy*>(command->UserCallbackData);
  const KeptPixels& kept = *copy.kept;
  if (!kept.texture) return;
  const ImVec4 everywhere(-FLT_MAX, -FLT_MAX, FLT_MAX, FLT_MAX);
  const SDL_Rect whole = output_pixels(*data, kept.min, kept.max, everywhere);
  const SDL_Rect wanted = output_pixels(*data, copy.min, copy.max, command->ClipRect);
  SDL_Rect part{};
  if (!SDL_GetRectIntersection(&whole, &wanted, &part)) return;

  const UnscaledRendering unscaled(renderer);
  const SDL_FRect from{static_cast<float>(part.x - whole.x), static_cast<float>(part.y - whole.y),
                       static_cast<float>(part.w), static_cast<float>(part.h)};
  const SDL_FRect to{static_cast<float>(part.x), static_cast<float>(part.y), static_cast<float>(part.w),
                     static_cast<float>(part.h)};
  tell_draw_watcher(DrawCall::kCopy, kept.texture);
  SDL_RenderTexture(renderer, kept.texture, &from, &to);
}

}  // namespace

void add_pixel_capture(ImDrawList* draw, KeptPixels* kept, const ImVec2& min, const ImVec2& max) {
  if (!kept) return;
  PixelsCapture capture{kept, min, max};
  draw->AddCallback(capture_pixels, &capture, sizeof capture);  // the draw list keeps its own copy
}

void add_kept_pixels(ImDrawList* draw, const KeptPixels* kept, const ImVec2& min, const ImVec2& max) {
  if (!kept || !kept->texture) return;
  PixelsCopy copy{kept, min, max};
  draw->AddCallback(copy_kept_pixels, &copy, sizeof copy);
}

void forget_kept_pixels(KeptPixels& kept) {
  if (kept.texture) SDL_DestroyTexture(kept.texture);
  kept = KeptPixels{};
}
