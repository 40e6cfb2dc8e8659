// The picture the last frame drew, kept in a texture the size of the output together with what
// it was drawn from. A launcher that sits waiting draws the same picture frame after frame; such
// a frame is shown again with one copy instead of being drawn anew from the GUI's many shapes.
// A frame that changed anything (a hover, a typed letter, a message line) is drawn as always,
// into the texture, and then copied out.
#pragma once

#include <functional>
#include <vector>

#include "shell/window/backdrop.h"
#include "shell/window/render_target.h"

struct ImDrawData;
struct SDL_Renderer;

struct KeptFrame {
  OutputTarget target;  // the last picture drawn; none until a frame draws one
  // What the texture's picture was drawn from, and the same for the frame being shown (kept
  // only to reuse its storage). Empty: the texture holds nothing that may be shown again.
  std::vector<unsigned char> drawn_from, wanted;
};

// Everything a frame draws besides the GUI's draw data: the output's size and which backdrop
// lies under the GUI. Otherwise the backdrop never changes while a texture is kept.
struct FrameScene {
  int output_w = 0, output_h = 0;
  BackdropScene backdrop = BackdropScene::kHome;
};

// Shows the frame made of `scene` and `gui`: nothing at all when both are what the kept picture
// was drawn from, for the window still shows it (unless `redraw`: the system asked for the
// window anew, and the kept picture is copied out); otherwise `draw` draws the whole frame
// into the kept texture (from its clear on), which is then copied out, or straight onto the
// window when the renderer cannot keep one. Returns whether anything was drawn for the caller
// to present.
bool show_frame(KeptFrame& kept, SDL_Renderer* renderer, const FrameScene& scene, const ImDrawData& gui, bool redraw,
                const std::function<void()>& draw);

// Drops the texture, as when the renderer has lost what its render targets held.
void forget_kept_frame(KeptFrame& kept);
