// Large shapes drawn so that a software rasteriser gets through them cheaply, looking the same
// as Dear ImGui's own. SDL's software renderer fills every triangle by scanning its whole
// bounding box: a rectangle or an image that Dear ImGui sends as one fan of triangles, or as
// textured triangles, costs it many times its area; plain rectangles and copies are blits there,
// and the same quads on any other renderer.
#pragma once

#include <imgui.h>

struct SDL_Texture;

// A picture as one plain copy of its texture by the renderer: adds to `draw` a copy of the whole
// of `texture` stretched to the rectangle `min`..`max` (GUI coordinates), at this point of the
// draw list and under its current clip rectangle. Looks the same as ImDrawList::AddImage with
// the default UVs and tint. Nothing is drawn when `texture` is null or the GUI is not drawn
// through the SDL renderer backend.
void add_texture_copy(ImDrawList* draw, SDL_Texture* texture, const ImVec2& min, const ImVec2& max);

// Fills the rectangle `min`..`max` with all four corners rounded by `rounding`, pixel for pixel
// as ImDrawList::AddRectFilled does: Dear ImGui's own shape clipped to the corners and to thin
// strips along the edges, and plain rectangles inside. When the edges do not lie on whole output
// pixels, or the rectangle is small, it is Dear ImGui's shape as it stands.
void fill_rounded_rect(ImDrawList* draw, const ImVec2& min, const ImVec2& max, ImU32 colour, float rounding);
