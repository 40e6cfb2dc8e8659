#include "shell/window/kept_frame.h"

#include <SDL3/SDL.h>
#include <imgui.h>

#include "shell/window/render_target.h"
#include "ui/draw_watch.h"

namespace {

template <typename T>
void append(std::vector<unsigned char>& out, const T& value) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}

void append_bytes(std::vector<unsigned char>& out, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (size) out.insert(out.end(), bytes, bytes + size);
}

// Whether Dear ImGui asks the backend to make, change or drop a texture this frame (a glyph
// baked for the first time, say): then a texture a command names may change under the same
// name, and only drawing anew shows it.
bool textures_change(const ImDrawData& gui) {
  if (!gui.Textures) return false;
  for (const ImTextureData* texture : *gui.Textures) {
    const ImTextureStatus status = texture->Status;
    if (status == ImTextureStatus_WantCreate || status == ImTextureStatus_WantUpdates ||
        status == ImTextureStatus_WantDestroy) {
      return true;
    }
  }
  return false;
}

// Everything the picture is drawn from, as bytes: the scene, the GUI's projection, and for every
// command its clip rectangle, texture, triangles (the vertices and indices it draws) and
// callback with the data the callback is given.
void describe(const FrameScene& scene, const ImDrawData& gui, std::vector<unsigned char>& out) {
  out.clear();
  append(out, scene.output_w);
  append(out, scene.output_h);
  append(out, scene.backdrop);
  append(out, gui.DisplayPos);
  append(out, gui.DisplaySize);
  append(out, gui.FramebufferScale);
  for (const ImDrawList* list : gui.CmdLists) {
    append(out, list->CmdBuffer.Size);
    for (const ImDrawCmd& command : list->CmdBuffer) {
      append(out, command.ClipRect);
      append(out, command.GetTexID());  // every texture is made by now: none changes this frame
      append(out, command.VtxOffset);
      append(out, command.IdxOffset);
      append(out, command.ElemCount);
      append(out, command.UserCallback);
      append(out, command.UserCallbackDataSize);
      if (command.UserCallbackDataSize > 0) {
        append_bytes(out, command.UserCallbackData, static_cast<std::size_t>(command.UserCallbackDataSize));
      } else {
        append(out, command.UserCallbackData);
      }
    }
    append(out, list->VtxBuffer.Size);
    append_bytes(out, list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.size_in_bytes()));
    append(out, list->IdxBuffer.Size);
    append_bytes(out, list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.size_in_bytes()));
  }
}

void copy_out(const OutputTarget& kept, SDL_Renderer* renderer) {
  const SDL_FRect whole{0, 0, static_cast<float>(kept.width), static_cast<float>(kept.height)};
  tell_draw_watcher(DrawCall::kCopy, kept.texture);
  SDL_RenderTexture(renderer, kept.texture, nullptr, &whole);
}

}  // namespace

bool show_frame(KeptFrame& kept, SDL_Renderer* renderer, const FrameScene& scene, const ImDrawData& gui, bool redraw,
                const std::function<void()>& draw) {
  const bool textures_settled = !textures_change(gui);
  if (textures_settled) describe(scene, gui, kept.wanted);
  const bool unchanged = textures_settled && !kept.drawn_from.empty() && kept.wanted == kept.drawn_from;
  const TargetFit fit = fit_output_target(kept.target, renderer, scene.output_w, scene.output_h);
  if (fit == TargetFit::kKept && unchanged) {
    if (!redraw) return false;
    copy_out(kept.target, renderer);
    return true;
  }

  kept.drawn_from.clear();
  if (fit == TargetFit::kNone) {
    draw();
    return true;
  }
  if (!SDL_SetRenderTarget(renderer, kept.target.texture)) {
    give_up_output_target(kept.target);
    draw();
    return true;
  }
  draw();
  if (!SDL_SetRenderTarget(renderer, nullptr)) {
    // Still drawing into the texture: this frame shows nothing new; the next draws straight on.
    give_up_output_target(kept.target);
    return false;
  }
  copy_out(kept.target, renderer);
  if (textures_settled) kept.drawn_from.swap(kept.wanted);
  return true;
}

void forget_kept_frame(KeptFrame& kept) {
  drop_output_target(kept.target);
  kept.drawn_from.clear();
}
