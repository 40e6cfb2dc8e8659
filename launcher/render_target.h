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
