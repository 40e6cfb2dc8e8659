// Textures the launcher draws into: the composed backdrop and the kept picture of the last frame.
#pragma once

struct SDL_Renderer;
struct SDL_Texture;

// A texture of `w` x `h` pixels that `renderer` can draw into, in the renderer's own first choice
// of format (for the software renderer the window's, so copying it out is a plain blit), copied
// out with no blending and no filtering: it holds opaque pictures drawn at their own size. Null,
// with SDL's error set, when the renderer cannot make one.
SDL_Texture* make_render_target(SDL_Renderer* renderer, int w, int h);

// Makes make_render_target fail from now on, as it does on a renderer that cannot draw into
// textures (some drivers have no render targets), so a test can see frames go on without them.
// Returns the setting it replaces.
bool refuse_render_targets(bool refuse);

// A texture drawn into at the output's size: made by the first frame that needs it and made
// again when the output's size changes.
struct OutputTarget {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;  // output size in pixels the texture was made for
  // Output size at which no texture could be made or drawn into; frames of that size go
  // without one and do not ask again.
  int failed_width = 0, failed_height = 0;
};

enum class TargetFit {
  kNone,     // no texture at this size
  kKept,     // the texture already fitted, and holds what was drawn into it
  kMadeNow,  // a new texture, with nothing drawn into it yet
};
// Makes `target` fit an output of `w` x `h` pixels.
TargetFit fit_output_target(OutputTarget& target, SDL_Renderer* renderer, int w, int h);
// Drops the texture because drawing into it failed; its size is not tried again.
void give_up_output_target(OutputTarget& target);
// Drops the texture (the renderer lost what its targets held); the next fit makes it again.
void drop_output_target(OutputTarget& target);
